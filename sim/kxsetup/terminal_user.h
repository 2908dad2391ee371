// Asking the person at the terminal: the message box with its caption, text
// and numbered buttons; the answer by number or name, Enter for the default.
#pragma once

#include <istream>
#include <ostream>

#include "sim/run/dialog_model.h"
#include "sim/run/question.h"

namespace kx::sim {

// Returns the chosen button's id. The end of the input, or five answers that
// name no button, give the default button.
int AskAtTerminal(const Question& question, std::istream& in, std::ostream& out);

// Draws the dialog (caption, numbered controls with their texts, check and
// enabled states) and returns the person's next action: a control's number
// clicks it; "ok", "cancel", "close" and "about" (the system menu's entry);
// Enter or the end of the input is OK.
DialogAction AskDialogAtTerminal(const DialogState& dialog, std::istream& in, std::ostream& out);

}  // namespace kx::sim
