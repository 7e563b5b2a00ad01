// The common file dialog component: open and save, with the file name kept
// between uses of the same instance.
#pragma once

#include <string>

#include "platform/ui/control.h"

namespace ui {

// Flag values the system passes.
namespace file_flags {
inline constexpr long kHideReadOnly = 4;
inline constexpr long kOverwritePrompt = 2;
inline constexpr long kFileMustExist = 4096;
}  // namespace file_flags

class CommonDialog : public Control {
 public:
  CommonDialog(Parent parent, std::string name, const Design& design = {});

  const std::string& fileName() const noexcept { return fileName_; }
  void setFileName(std::string name) { fileName_ = std::move(name); }
  const std::string& filter() const noexcept { return filter_; }
  void setFilter(std::string filter) { filter_ = std::move(filter); }
  long flags() const noexcept { return flags_; }
  void setFlags(long flags) { flags_ = flags; }
  const std::string& initDir() const noexcept { return initDir_; }
  void setInitDir(std::string dir) { initDir_ = std::move(dir); }
  void setDialogTitle(std::string title) { title_ = std::move(title); }
  // With CancelError set, Cancel raises 32755; else Cancel leaves FileName as
  // it was (callers clear it first and test for "").
  void setCancelError(bool raise) { cancelError_ = raise; }

  // Ask the user (transcript `file open|save "title" "filter" "FileName"`); the
  // chosen absolute path becomes FileName.
  void showOpen();
  void showSave();

 private:
  void show(bool save);
  std::string fileName_;
  std::string filter_;
  long flags_ = 0;
  std::string initDir_;
  std::string title_;
  bool cancelError_ = false;
};

inline constexpr int kCancelErrorNumber = 32755;

}  // namespace ui
