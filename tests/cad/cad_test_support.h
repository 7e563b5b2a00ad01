// What the drawing engine's tests share: the fixture drawings (made once per run
// by fixtures/make_fixtures.py with ezdxf), a scripted user, and ezdxf read-backs.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "base/error.h"
#include "base/thread_state.h"
#include "platform/cad/drawing.h"
#include "platform/user/user.h"

namespace cadtest {

namespace fs = std::filesystem;

inline std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void writeFile(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

// A folder of its own for the run, removed at exit.
inline const fs::path& scratch() {
  static const fs::path dir = [] {
    std::string templ = (fs::temp_directory_path() / "quill-cad-XXXXXX").string();
    if (!::mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    return fs::path(templ);
  }();
  static const struct Cleanup {
    ~Cleanup() {
      std::error_code ec;
      fs::remove_all(dir, ec);
    }
  } cleanup;
  return dir;
}

// Runs /usr/bin/python3 on a script; its standard output, or a failure.
inline std::string python(const std::string& script, const std::vector<std::string>& args = {}) {
  static int counter = 0;
  const fs::path file = scratch() / ("check" + std::to_string(++counter) + ".py");
  writeFile(file, script);
  std::string command = "/usr/bin/python3 '" + file.string() + "'";
  for (const auto& a : args) command += " '" + a + "'";
  command += " 2>&1";
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int status = ::pclose(p);
    if (status != 0) ADD_FAILURE() << "python failed:\n" << out;
  }
  return out;
}

// The folder of fixture drawings, made on first use.
inline const fs::path& fixtures() {
  static const fs::path dir = [] {
    fs::path d = scratch() / "fixtures";
    python(readFile(fs::path(QUILL_SOURCE_DIR) / "tests/cad/fixtures/make_fixtures.py"), {d.string()});
    return d;
  }();
  return dir;
}

inline std::string fixture(const std::string& name) { return (fixtures() / name).string(); }

// Reads a saved drawing with ezdxf, audits it, then runs `body` (with `doc`, `msp`).
// The output starts with the number of audit errors.
inline std::string ezdxf(const std::string& path, const std::string& body) {
  return python(
      "import sys, ezdxf\n"
      "doc = ezdxf.readfile(sys.argv[1])\n"
      "aud = doc.audit()\n"
      "print('errors', len(aud.errors), [e.message for e in aud.errors])\n"
      "msp = doc.modelspace()\n" +
          body,
      {path});
}

// The error an action raises (number and description), or none.
// A reference's attributes, and a point member's value, as the tests read them.
inline std::vector<base::ObjectPtr> attributesOf(const cad::EntityPtr& ref) {
  std::vector<base::ObjectPtr> out;
  const base::Value all = ref->call("GetAttributes", {});
  for (const auto& a : all.toArray()) out.push_back(a.toObject());
  return out;
}

inline base::Point pointOf(const base::Value& v) {
  const auto& a = v.toArray();
  return {a[0].toDouble(), a[1].toDouble(), a[2].toDouble()};
}

template <class F>
std::optional<base::Error> errorOf(F&& f) {
  return base::attempt(std::forward<F>(f));
}

// A user whose answers come from a queue; `list` requests are served in between.
class FakeUser final : public user::User {
 public:
  struct List {
    std::optional<base::Point> at;
    double radius = 10;
  };
  using Answer = std::variant<user::PointAnswer, user::EntityAnswer, user::AngleAnswer, user::SelectionAnswer, List>;

  FakeUser() : transcript_(out_) { user::setCurrent(this); }
  ~FakeUser() override { user::setCurrent(nullptr); }

  std::deque<Answer> answers;
  std::vector<std::string> listed;
  std::vector<std::string> rejected;
  std::string said() const { return out_.str(); }

  user::Transcript& transcript() override { return transcript_; }
  user::DialogAction dialogAction(const user::DialogView&) override { throw user::ScriptError("no dialog here"); }
  user::PointAnswer point(std::string_view prompt, std::optional<base::Point> base,
                          const user::EntityLister& lister) override {
    transcript_.prompt("point", prompt, base);
    return next<user::PointAnswer>(lister);
  }
  user::EntityAnswer entity(std::string_view prompt, const user::EntityLister& lister) override {
    transcript_.prompt("entity", prompt, std::nullopt);
    return next<user::EntityAnswer>(lister);
  }
  user::AngleAnswer angle(std::string_view prompt, base::Point base, const user::EntityLister& lister) override {
    transcript_.prompt("angle", prompt, base);
    return next<user::AngleAnswer>(lister);
  }
  user::SelectionAnswer selection(const user::EntityLister& lister) override {
    transcript_.prompt("selection", "Select objects:", std::nullopt);
    return next<user::SelectionAnswer>(lister);
  }
  user::Answer message(std::string_view, user::Icon, user::Buttons, std::string_view) override {
    throw user::ScriptError("no message box here");
  }
  user::FileAnswer file(bool, std::string_view, std::string_view, std::string_view) override {
    throw user::ScriptError("no file dialog here");
  }
  user::TopLevelAction topLevel() override { return {}; }
  void reject(std::string_view why) override { rejected.emplace_back(why); }

 private:
  template <class T>
  T next(const user::EntityLister& lister) {
    for (;;) {
      if (answers.empty()) throw user::ScriptError("the script ended while the program waits");
      Answer a = answers.front();
      answers.pop_front();
      if (auto* l = std::get_if<List>(&a)) {
        listed = lister(l->at, l->radius);
        continue;
      }
      if (auto* t = std::get_if<T>(&a)) return *t;
      throw user::ScriptError("an answer of another kind");
    }
  }

  std::ostringstream out_;
  user::Transcript transcript_;
};

inline user::EntityAnswer pickHandle(std::string h, std::optional<base::Point> at = std::nullopt) {
  user::EntityAnswer a;
  a.kind = user::EntityAnswer::Kind::Handle;
  a.handle = std::move(h);
  a.point = at;
  return a;
}
inline user::EntityAnswer pickAt(base::Point p) {
  user::EntityAnswer a;
  a.kind = user::EntityAnswer::Kind::At;
  a.point = p;
  return a;
}
inline user::PointAnswer pointAt(base::Point p) {
  user::PointAnswer a;
  a.kind = user::PointAnswer::Kind::Point;
  a.point = p;
  return a;
}

// A fresh thread state and a fake user for each test.
class CadTest : public ::testing::Test {
 protected:
  base::ThreadScope scope_;
  FakeUser user_;

  cad::DrawingPtr open(const std::string& name) { return cad::Drawing::load(fixture(name)); }
  // What a window from a to b selects on screen.
  std::vector<cad::EntityPtr> window(cad::Drawing& d, const base::Point& a, const base::Point& b) {
    auto set = d.SelectionSets().Add("W");
    user::SelectionAnswer w;
    w.kind = user::SelectionAnswer::Kind::Window;
    w.corner1 = a;
    w.corner2 = b;
    user_.answers.push_back(w);
    set->SelectOnScreen({});
    std::vector<cad::EntityPtr> out;
    out.reserve(static_cast<std::size_t>(set->Count()));
    for (int i = 0; i < set->Count(); ++i) out.push_back(set->Item(i));
    set->Delete();
    return out;
  }
  std::string saved(cad::Drawing& d, const std::string& name) {
    std::string path = (scratch() / name).string();
    d.save(path);
    return path;
  }
};

}  // namespace cadtest
