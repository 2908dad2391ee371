#include "sim/kxsetup/run_report.h"

#include "sim/kxsetup/json_reg_value.h"
#include "sim/kxsetup/json_text.h"
#include "sim/run/change_text.h"
#include "sim/run/terminal_text.h"

namespace kx::sim {
namespace {

// One line of a list in the summary, its control characters escaped.
std::string Item(const std::string& text) { return "    " + TerminalText(text) + "\n"; }

std::string YesNo(bool b) { return b ? "yes" : "no"; }

// Joins the items of a JSON array, one per line.
class JsonArray {
 public:
  void Add(const std::string& item) { text_ += (text_.empty() ? "\n    " : ",\n    ") + item; }
  std::string Text() const { return text_.empty() ? "[]" : "[" + text_ + "\n  ]"; }

 private:
  std::string text_;
};

// " -> PROGRAM" for a program that started, else why it did not.
std::string NotStartedWhy(const StartedProgram& s) {
  if (s.started) return " -> " + s.program;
  if (s.error == 0 || s.error == static_cast<DWORD>(kErrorFileNotFound)) {
    return " (not started: no such program)";
  }
  return " (not started: not a program Windows can start, error " + std::to_string(s.error) + ")";
}

std::string Field(const char* name, const std::string& json) {
  return JsonString(name) + ": " + json;
}

}  // namespace

std::string FormatRunSummary(const RunResult& r) {
  std::string out = "\nSummary\n";
  switch (r.outcome) {
    case RunOutcome::kCompleted:
      out += "  Setup's exit code: " + std::to_string(r.exitCode) + "\n";
      break;
    case RunOutcome::kStuck:
      out += "  Run stopped as stuck: " + TerminalText(r.message) + "\n";
      break;
    case RunOutcome::kFailed:
      out += "  The simulation failed: " + TerminalText(r.message) + "\n";
      break;
  }
  out += "  Simulated time: " + FormatClock(r.endTime) + " s\n";
  out += "  Restart requested: " + YesNo(r.restartRequested) + "\n";
  const std::size_t failed = r.failedOperations.size();
  out += "  " + std::to_string(failed) + (failed == 1 ? " operation" : " operations") + " failed\n";
  for (const FailedOperation& f : r.failedOperations) {
    out += Item(FormatClock(f.at) + "  " + f.what + ": failed, error " + std::to_string(f.error));
  }

  out += "  Programs started: " + std::to_string(r.started.size()) + "\n";
  for (const StartedProgram& s : r.started) {
    out += Item(s.via + " \"" + s.command + "\" in " + s.currentFolder + NotStartedWhy(s));
  }
  out += "  Message boxes: " + std::to_string(r.messageBoxes.size()) + "\n";
  for (const MessageBoxRecord& m : r.messageBoxes) {
    out += Item("\"" + m.caption + "\": \"" + m.text + "\" -> " + m.answerName);
  }

  out += "  Dialogs: " + std::to_string(r.dialogs.size()) + "\n";
  for (const DialogRecord& d : r.dialogs) {
    std::string actions;
    for (const std::string& a : d.actions) actions += (actions.empty() ? "" : ", ") + a;
    out += Item(std::to_string(d.templateId) + " \"" + d.caption +
                "\": " + (d.shown ? actions : std::string("closed before it was shown")) + " -> " +
                (d.result == kIdOk       ? "IDOK"
                 : d.result == kIdCancel ? "IDCANCEL"
                                         : std::to_string(d.result)));
  }

  int added = 0, changed = 0, deleted = 0;
  for (const FileChange& c : r.fileChanges) {
    using K = FileChange::Kind;
    added += c.kind == K::FileAdded || c.kind == K::FolderAdded;
    deleted += c.kind == K::FileDeleted || c.kind == K::FolderDeleted;
    changed += c.kind == K::FileChanged || c.kind == K::AttributesChanged;
  }
  out += "  Files: " + std::to_string(added) + " added, " + std::to_string(changed) + " changed, " +
         std::to_string(deleted) + " deleted\n";
  for (const FileChange& c : r.fileChanges) out += Item(FormatFileChange(c));

  added = changed = deleted = 0;
  for (const RegistryChange& c : r.registryChanges) {
    using K = RegistryChange::Kind;
    added += c.kind == K::KeyAdded || c.kind == K::ValueAdded;
    deleted += c.kind == K::KeyDeleted || c.kind == K::ValueDeleted;
    changed += c.kind == K::ValueChanged;
  }
  out += "  Registry: " + std::to_string(added) + " added, " + std::to_string(changed) +
         " changed, " + std::to_string(deleted) + " deleted\n";
  for (const RegistryChange& c : r.registryChanges) out += Item(FormatRegistryChange(c));

  out += "  WININIT.INI renames: " + std::to_string(r.renames.size()) + "\n";
  for (const RenameEntry& e : r.renames) out += Item(e.destination + "=" + e.source);
  return out;
}

std::string FormatJsonReport(const RunResult& r) {
  JsonArray started, boxes, dialogs, failed, registry, files, renames, transcript;
  for (const StartedProgram& s : r.started) {
    started.Add("{" + Field("command", JsonString(s.command)) + ", " +
                Field("current_dir", JsonString(s.currentFolder)) + ", " +
                Field("program", JsonString(s.program)) + ", " +
                Field("started", s.started ? "true" : "false") + ", " +
                Field("error", std::to_string(s.error)) + ", " + Field("via", JsonString(s.via)) +
                ", " + Field("show", std::to_string(s.show)) + ", " +
                Field("at_ms", std::to_string(s.at)) + "}");
  }
  for (const MessageBoxRecord& m : r.messageBoxes) {
    std::string list;
    for (const std::string& b : m.buttons) list += (list.empty() ? "" : ", ") + JsonString(b);
    boxes.Add("{" + Field("caption", JsonString(m.caption)) + ", " +
              Field("text", JsonString(m.text)) + ", " + Field("buttons", "[" + list + "]") + ", " +
              Field("answer", JsonString(m.answerName)) + ", " +
              Field("answered_by", JsonString(m.answeredBy)) + ", " +
              Field("at_ms", std::to_string(m.at)) + "}");
  }
  for (const DialogRecord& d : r.dialogs) {
    JsonArray actions;
    for (const std::string& a : d.actions) actions.Add(JsonString(a));
    dialogs.Add("{" + Field("dialog", std::to_string(d.templateId)) + ", " +
                Field("caption", JsonString(d.caption)) + ", " +
                Field("shown", d.shown ? "true" : "false") + ", " +
                Field("actions", actions.Text()) + ", " +
                Field("result", std::to_string(d.result)) + ", " +
                Field("at_ms", std::to_string(d.at)) + "}");
  }
  for (const FailedOperation& f : r.failedOperations) {
    failed.Add("{" + Field("at_ms", std::to_string(f.at)) + ", " +
               Field("what", JsonString(f.what)) + ", " + Field("error", std::to_string(f.error)) +
               "}");
  }
  for (const RegistryChange& c : r.registryChanges) {
    std::string item = "{" + Field("change", JsonString(RegistryChangeKindName(c.kind))) + ", " +
                       Field("key", JsonString(c.key));
    using K = RegistryChange::Kind;
    if (c.kind != K::KeyAdded && c.kind != K::KeyDeleted) {
      item += ", " + Field("value", JsonString(c.valueName));
      if (c.kind != K::ValueAdded) item += ", " + Field("old", JsonRegValue(c.oldType, c.oldData));
      if (c.kind != K::ValueDeleted)
        item += ", " + Field("new", JsonRegValue(c.newType, c.newData));
    }
    registry.Add(item + "}");
  }
  for (const FileChange& c : r.fileChanges) {
    files.Add("{" + Field("change", JsonString(FileChangeKindName(c.kind))) + ", " +
              Field("path", JsonString(c.path)) + ", " +
              Field("old_size", std::to_string(c.oldSize)) + ", " +
              Field("new_size", std::to_string(c.newSize)) + "}");
  }
  for (const RenameEntry& e : r.renames) {
    renames.Add("{" + Field("destination", JsonString(e.destination)) + ", " +
                Field("source", JsonString(e.source)) + "}");
  }
  for (const TranscriptEntry& e : r.transcript) {
    transcript.Add("{" + Field("at_ms", std::to_string(e.at)) + ", " +
                   Field("what", JsonString(e.what)) + ", " +
                   Field("repeat", std::to_string(e.repeat)) + "}");
  }
  std::string out = "{\n";
  out += "  " + Field("outcome", JsonString(RunOutcomeName(r.outcome))) + ",\n";
  out += "  " + Field("message", JsonString(r.message)) + ",\n";
  out += "  " + Field("exit_code", std::to_string(r.exitCode)) + ",\n";
  out += "  " + Field("restart_requested", r.restartRequested ? "true" : "false") + ",\n";
  out += "  " + Field("restart_flags", std::to_string(r.restartFlags)) + ",\n";
  out += "  " + Field("simulated_ms", std::to_string(r.endTime)) + ",\n";
  out += "  " + Field("started", started.Text()) + ",\n";
  out += "  " + Field("message_boxes", boxes.Text()) + ",\n";
  out += "  " + Field("dialogs", dialogs.Text()) + ",\n";
  out += "  " + Field("failed_operations", failed.Text()) + ",\n";
  out += "  " + Field("registry", registry.Text()) + ",\n";
  out += "  " + Field("files", files.Text()) + ",\n";
  out += "  " + Field("wininit_renames", renames.Text()) + ",\n";
  out += "  " + Field("transcript", transcript.Text()) + "\n";
  return out + "}\n";
}

}  // namespace kx::sim
