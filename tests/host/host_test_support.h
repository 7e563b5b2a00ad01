// What the host's tests share: a thread state of their own, a data folder with
// a settings file and two language files, the registry value that points at
// it, a scripted user, and a document whose application answers Visual LISP.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/object.h"
#include "host/TWObj0100.h"
#include "base/thread_state.h"
#include "base/value.h"
#include "platform/cad/object_model.h"
#include "platform/lisp/visual_lisp.h"
#include "platform/user/script.h"
#include "platform/user/transcript.h"

namespace hosttest {

// The bytes of a file, written and read as Windows-1252 from UTF-8 text.
void WriteText(const std::filesystem::path& path, std::string_view utf8);
std::string ReadText(const std::filesystem::path& path);

// The lines of the transcript, without their line ends.
std::vector<std::string> Lines(const std::string& text);

// An application whose GetInterfaceObject answers only the listed names (with
// the one object given), recording every request.
class FakeApplication : public cad::Application {
 public:
  base::ObjectPtr GetInterfaceObject(std::string_view id) override;
  void setInterfaceProvider(cad::InterfaceProvider provider) override;

  std::vector<std::string> answers{"VL.Application"};
  base::ObjectPtr object;
  std::vector<std::string> requests;
  cad::InterfaceProvider provider;
};

// A document that has only its application; the other parts raise 438.
class FakeDocument : public cad::Document {
 public:
  cad::Space& ModelSpace() override;
  cad::Blocks& Blocks() override;
  cad::SelectionSets& SelectionSets() override;
  cad::Utility& Utility() override;
  cad::Application& Application() override { return app; }

  FakeApplication app;
};

class HostTest : public ::testing::Test {
 protected:
  HostTest();
  ~HostTest() override;

  // The scripted user's lines ("" for a run that must not wait for anything).
  void Script(std::string_view text);
  // Sets QVL101 and calls Exec on `obj` with the caller-check value.
  void ExecOn(host::TWObj0100& obj, const base::Value& code);
  // A whole run: a new object, Exec, release.
  void RunCommand(const base::Value& code);

  std::filesystem::path SettingsPath() const { return data_ / "Tarnwickstole.ini"; }
  std::string Settings() const { return ReadText(SettingsPath()); }
  std::string Transcript() const { return out_.str(); }
  std::vector<std::string> TranscriptLines() const { return Lines(out_.str()); }
  void ClearTranscript() { out_.str({}); }
  void SetInstallPath(std::uint32_t type, std::vector<std::uint8_t> data);

  base::ThreadScope scope_;
  std::filesystem::path data_;
  std::ostringstream out_;
  user::Transcript transcript_{out_};
  std::unique_ptr<user::ScriptUser> user_;
  lisp::VisualLisp vl_;
  std::shared_ptr<FakeDocument> doc_ = std::make_shared<FakeDocument>();
};

// The data folder's language files: French first in listing order.
inline constexpr std::string_view kFrenchFile = "a_fr.lng";
inline constexpr std::string_view kEnglishFile = "b_en.lng";

}  // namespace hosttest
