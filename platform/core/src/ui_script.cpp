/*
 * Keeps a process-wide queue of scripted answers and a log of records, both behind one mutex. A
 * request made through take_answer removes and returns the first queued answer that fits it, while
 * record appends to the log that records() copies out. Hooks are called with the mutex released,
 * so a hook may itself push answers or read the log without deadlocking.
 */
#include "zw/ui_script.h"

#include <deque>
#include <iterator>
#include <memory>
#include <mutex>

namespace zw::ui {

namespace {

struct Script {
    std::mutex mutex;
    std::deque<Answer> answers;
    std::vector<Record> records;
    std::shared_ptr<const ScriptHooks> hooks;
};

Script& script() {
    // Allocated on first use and never deleted, so calls made during static destruction still find
    // a live mutex.
    static Script* s = new Script;
    return *s;
}

bool fits(const Answer& a, Kind kind, std::string_view name, std::string_view caption,
          std::string_view text) {
    if (a.kind && *a.kind != kind) return false;
    // An empty match accepts any text, so an answer with neither kind nor match fits every
    // request.
    if (a.match.empty()) return true;
    return name.find(a.match) != std::string_view::npos ||
           caption.find(a.match) != std::string_view::npos ||
           text.find(a.match) != std::string_view::npos;
}

// Hands out shared ownership, so a caller can run a hook unlocked even if set_script_hooks
// replaces it meanwhile.
std::shared_ptr<const ScriptHooks> hooks() {
    Script& s = script();
    std::lock_guard lock(s.mutex);
    return s.hooks;
}

}  // namespace

void set_script_hooks(ScriptHooks h) {
    Script& s = script();
    std::lock_guard lock(s.mutex);
    if (h.before_take || h.recorded)
        s.hooks = std::make_shared<const ScriptHooks>(std::move(h));
    else
        s.hooks.reset();
}

void replace_answers(std::vector<Answer> answers) {
    Script& s = script();
    std::lock_guard lock(s.mutex);
    s.answers.assign(std::make_move_iterator(answers.begin()), std::make_move_iterator(answers.end()));
}

void push_answer(Answer answer) {
    Script& s = script();
    std::lock_guard lock(s.mutex);
    s.answers.push_back(std::move(answer));
}

std::optional<Answer> take_answer(Kind kind, std::string_view name, std::string_view caption,
                                  std::string_view text) {
    if (auto h = hooks(); h && h->before_take) h->before_take();
    Script& s = script();
    std::lock_guard lock(s.mutex);
    for (auto it = s.answers.begin(); it != s.answers.end(); ++it) {
        if (fits(*it, kind, name, caption, text)) {
            Answer a = std::move(*it);
            s.answers.erase(it);
            return a;
        }
    }
    return std::nullopt;
}

std::size_t pending_answers() {
    Script& s = script();
    std::lock_guard lock(s.mutex);
    return s.answers.size();
}

void record(Record record) {
    if (auto h = hooks(); h && h->recorded) h->recorded(record);
    Script& s = script();
    std::lock_guard lock(s.mutex);
    s.records.push_back(std::move(record));
}

std::vector<Record> records() {
    Script& s = script();
    std::lock_guard lock(s.mutex);
    return s.records;
}

// Installed hooks survive this; only set_script_hooks changes them.
void clear() {
    Script& s = script();
    std::lock_guard lock(s.mutex);
    s.records.clear();
    s.answers.clear();
}

}  // namespace zw::ui
