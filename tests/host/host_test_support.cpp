/*
 * Builds the surroundings in which a host command runs: a temporary data folder with settings and
 * language files, a registry value that points to it, and a scripted user. The constructor
 * prepares these before a test body starts, and the destructor takes the user and the folder away
 * again. A test then calls Script to set the user's answers and RunCommand or ExecOn to run a
 * command, which finds its code in the Lisp symbol QVL101. What happens is gathered in one
 * transcript, which goes on growing when the script is replaced.
 */
#include "host_test_support.h"

#include <fstream>
#include <iterator>
#include <random>

#include "base/compare.h"
#include "base/cp1252.h"
#include "base/error.h"
#include "host/CallerCheck.h"
#include "platform/os/registry.h"
#include "platform/user/user.h"

namespace hosttest {

// Binary mode keeps the "\r\n" of the texts as given on every platform.
void WriteText(const std::filesystem::path& path, std::string_view utf8) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << base::utf8ToCp1252(utf8);
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream f(path, std::ios::binary);
  return base::cp1252ToUtf8(std::string(std::istreambuf_iterator<char>(f), {}));
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

base::ObjectPtr FakeApplication::GetInterfaceObject(std::string_view id) {
  // The request is recorded before the names are compared, so refused ones are listed too.
  requests.emplace_back(id);
  for (const auto& name : answers)
    if (base::sameMember(name, id)) return object;
  base::raise(cad::kErrNoInterface, "Invalid class string");
}

void FakeApplication::setInterfaceProvider(cad::InterfaceProvider p) { provider = std::move(p); }

cad::Space& FakeDocument::ModelSpace() { base::raise(base::err::kNoSuchMember); }
cad::Blocks& FakeDocument::Blocks() { base::raise(base::err::kNoSuchMember); }
cad::SelectionSets& FakeDocument::SelectionSets() { base::raise(base::err::kNoSuchMember); }
cad::Utility& FakeDocument::Utility() { base::raise(base::err::kNoSuchMember); }

namespace {

std::filesystem::path FreshFolder() {
  std::random_device rd;
  // Random numbers in the name keep test processes that run at the same time out of each other's
  // folders.
  auto dir = std::filesystem::temp_directory_path() /
                   ("host-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
  std::filesystem::create_directories(dir);
  return dir;
}

constexpr std::string_view kFrench =
    ":Language=Français\r\n"
    "msg_54=A propos de \r\n"
    "msg_101=Quillarven 1.0\r\n"
    "msg_128=Choisir la langue\r\n"
    "001_me=A propos de \r\n"
    "001_1=Choisir la langue\r\n"
    "001_6=Site Web\r\n"
    "001_7=OK\r\n";

constexpr std::string_view kEnglish =
    ":Language=English\r\n"
    "msg_54=About \r\n"
    "msg_101=Quillarven 1.0\r\n"
    "msg_128=Select language\r\n"
    "001_me=About \r\n"
    "001_1=Select language\r\n"
    "001_6=Web site\r\n"
    "001_7=OK\r\n";

}  // namespace

HostTest::HostTest() : data_(FreshFolder()) {
  WriteText(data_ / kFrenchFile, kFrench);
  WriteText(data_ / kEnglishFile, kEnglish);
  WriteText(SettingsPath(), "Lng=Français\r\n");
  const std::string folder = data_.string();
  std::vector<std::uint8_t> bytes(folder.begin(), folder.end());
  // The closing zero belongs to the stored registry string.
  bytes.push_back(0);
  SetInstallPath(os::kRegSz, std::move(bytes));
  doc_->app.object = vl_.interfaceObject("VL.Application");
  Script("");
}

HostTest::~HostTest() {
  // The user object is destroyed with the members after this body, so it must stop being the
  // current one first.
  user::setCurrent(nullptr);
  std::error_code ec;
  // The error code overload is used because an exception must not leave a destructor; a folder
  // that can't be removed is left behind.
  std::filesystem::remove_all(data_, ec);
}

void HostTest::SetInstallPath(std::uint32_t type, std::vector<std::uint8_t> data) {
  os::registry().setValue("HKEY_LOCAL_MACHINE\\Software\\Orvelle\\Tarnwickstole\\1.0",
                          os::RegValue{"InstallPath", type, std::move(data)});
}

void HostTest::Script(std::string_view text) {
  user_ = std::make_unique<user::ScriptUser>(text, "test.script", data_.string(), transcript_);
  // The assignment above destroyed the previous user, so the new one has to be registered at once.
  user::setCurrent(user_.get());
}

void HostTest::ExecOn(host::TWObj0100& obj, const base::Value& code) {
  vl_.setSymbol("QVL101", code);
  cad::DocumentPtr doc = doc_;
  double check = host::kCallerCheck;
  obj.Exec(doc, check);
}

void HostTest::RunCommand(const base::Value& code) {
  host::TWObj0100 obj;
  ExecOn(obj, code);
}

}  // namespace hosttest
