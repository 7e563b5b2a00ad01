/*
 * Works on block definitions and references through the acad.h accessors, which raise 91 when no
 * document is set, and adds two helpers for list controls and text. The search for inserted blocks
 * holds its selection set in a scope guard, so leaving the function by any path ends the set.
 * Picking and browsing absorb errors of their drawing steps and carry on with a null entity. The
 * splitter measures text in UTF-8 characters and falls back from a byte search to a character walk
 * where bytes alone could mislead.
 */
#include "acad/mFunc.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "acad/acad.h"
#include "acad/mGlobals.h"
#include "base/compare.h"
#include "base/error.h"
#include "lang/mLanguage.h"
#include "platform/os/filesystem.h"
#include "platform/os/shell.h"
#include "platform/ui/common_dialog.h"
#include "platform/ui/controls.h"
#include "platform/ui/services.h"

namespace acad {

namespace {

constexpr std::string_view kTempSetName = "sTemp";

// Both block-name lists go through this test, which keeps the inserted names a subset of all
// names.
bool isListed(const cad::BlockEntry& block) { return !block.IsLayout && !block.IsXRef; }

NameList nullIfEmpty(std::vector<std::string> names) {
  if (names.empty()) return std::nullopt;
  return names;
}

// The set "sTemp" of the search, deleted when the search ends however it ends.
class TempSelectionSet {
 public:
  TempSelectionSet() {
    auto& sets = SelectionSets();
    // One left in the drawing by an earlier, interrupted search would make Add fail.
    for (int i = sets.Count() - 1; i >= 0; --i) {
      auto left = sets.Item(i);
      if (left && base::equalsIgnoreCase(left->Name(), kTempSetName)) left->Delete();
    }
    set_ = sets.Add(kTempSetName);
  }
  ~TempSelectionSet() {
    // An error that left a destructor would end the program, so attempt absorbs it here.
    if (set_) base::attempt([&] { set_->Delete(); });
  }
  // A copy would delete the same set a second time.
  TempSelectionSet(const TempSelectionSet&) = delete;
  TempSelectionSet& operator=(const TempSelectionSet&) = delete;

  cad::SelectionSet& operator*() const { return *set_; }

 private:
  SelectionSetPtr set_;
};

// Number of UTF-8 characters; a stray byte counts as one.
std::size_t sequenceLength(unsigned char lead) {
  // C0, C1 and F5 to FF start no valid sequence and so count as single bytes, like a lone
  // continuation byte.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

// The results are views into text, so text must outlive them.
std::vector<std::string_view> characters(std::string_view text) {
  std::vector<std::string_view> out;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t n = sequenceLength(static_cast<unsigned char>(text[i]));
    if (n > 1) {
      // A sequence cut off by the end of the text counts byte by byte, which also keeps the next
      // loop inside the text.
      if (i + n > text.size()) n = 1;
      // Setting n to 1 also ends this loop. The bytes E2 82 41 thus give three characters, since
      // 41 is no continuation byte.
      for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) n = 1;
    }
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

constexpr std::size_t kMaxInteger = 32767;

}  // namespace

cad::EntityPtr InsertProbeBlock(std::string_view blockName) {
  if (blockName.empty()) return nullptr;
  return ModelSpace().InsertBlock(Point{0, 0, 0}, blockName, 1, 1, 1, 0);
}

NameList GetBlockNames() {
  auto& blocks = Blocks();
  std::vector<std::string> names;
  const int count = blocks.Count();
  for (int i = 0; i < count; ++i) {
    const auto block = blocks.Item(i);
    if (isListed(block)) names.push_back(block.Name);
  }
  return nullIfEmpty(std::move(names));
}

NameList GetInsertedBlockNames() {
  // One set serves every block. It is emptied before each selection, otherwise Count would still
  // include the references of earlier blocks.
  TempSelectionSet set;
  auto& blocks = Blocks();
  std::vector<std::string> names;
  const int count = blocks.Count();
  for (int i = 0; i < count; ++i) {
    const auto block = blocks.Item(i);
    if (!isListed(block)) continue;
    (*set).Clear();
    (*set).Select(5, BlockFilter(block.Name));
    if ((*set).Count() > 0) names.push_back(block.Name);
  }
  return nullIfEmpty(std::move(names));
}

cad::EntityPtr PickBlockReference(std::string_view prompt) {
  for (;;) {
    cad::EntityPtr picked;
    // A miss, Esc or anything but a reference all count as "not a block".
    base::attempt([&] {
      auto pick = Utility().GetEntity(prompt);
      if (ObjectName(pick.entity) == "AcDbBlockReference") picked = pick.entity;
    });
    if (picked) return picked;
    const auto answer = ui::msgBox(lang::GetLngString(105), user::Buttons::OKCancel,
                                   user::Icon::Exclamation,
                                   globals().AppName + lang::GetLngString(106));
    if (answer == user::Answer::Cancel) return nullptr;
  }
}

void SelectComboItem(ui::ListControl& ctl, std::string_view text) {
  bool found = false;
  // The count is read again on each pass, as setting the index can run the control's click code.
  for (int i = 0; i < ctl.listCount(); ++i) {
    if (base::equalsExact(ctl.list(i), text)) {
      ctl.setListIndex(i);
      found = true;
    }
  }
  if (!found) ctl.setListIndex(-1);
}

std::string BrowseBlockFile(ui::CommonDialog& dlg, std::string_view initDir, std::string_view title) {
  // Each step run through on fails by itself, and the steps after it still run.
  base::ResumeNext on;
  // Emptied first so that a name left from an earlier use is not taken for a choice when the user
  // cancels.
  on([&] { dlg.setFileName(""); });
  on([&] { dlg.setFilter("Dessin bloc AutoCAD (*.dwg)|*.dwg"); });
  on([&] { dlg.setFlags(ui::file_flags::kHideReadOnly); });
  on([&] { dlg.setInitDir(std::string(initDir)); });
  on([&] { dlg.setDialogTitle(std::string(title)); });
  on([&] { dlg.showOpen(); });
  if (dlg.fileName().empty()) return "";
  const std::string path = dlg.fileName();
  std::string name;
  on([&] { name = os::baseName(path); });
  cad::EntityPtr probe;
  on([&] { probe = ModelSpace().InsertBlock(Point{0, 0, 0}, path, 1, 1, 1, 0); });
  // After a failed insertion probe is null; Delete then raises 91, which on absorbs.
  on([&] { Delete(probe); });
  return name;
}

std::vector<std::string> SplitString(std::string_view delimiter, std::string_view text) {
  // No text has more characters than bytes: most need no count.
  if (text.size() > kMaxInteger && characters(text).size() > kMaxInteger)
    base::raise(base::err::kOverflow);
  // Only a delimiter of exactly one character ever matches.
  const bool oneChar = characters(delimiter).size() == 1;
  std::vector<std::string> fields;
  if (!oneChar) {
    fields.emplace_back(text);
    return fields;
  }
  // An ASCII character or a whole UTF-8 sequence never starts inside another
  // character, so it is found as bytes; a stray byte is looked for character by
  // character, as it may also be part of one.
  const bool stray = delimiter.size() == 1 && static_cast<unsigned char>(delimiter[0]) >= 0x80;
  if (!stray) {
    if (delimiter.size() == 1)
      fields.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), delimiter[0])) + 1);
    // For "a;;b" and ";" the matches at 1 and 2 give "a", "" and then the rest, "b". After a final
    // delimiter, from equals the size, which substr accepts, giving a last empty field.
    for (std::size_t from = 0;;) {
      const std::size_t at = text.find(delimiter, from);
      fields.emplace_back(text.substr(from, at == std::string_view::npos ? at : at - from));
      if (at == std::string_view::npos) return fields;
      from = at + delimiter.size();
    }
  }
  // The first field exists before the walk, so back() is valid and an empty text gives one empty
  // field. With the delimiter A9, the pair C3 A9 stays whole while a lone A9 splits.
  fields.emplace_back();
  for (auto c : characters(text)) {
    if (c == delimiter)
      fields.emplace_back();
    else
      fields.back() += c;
  }
  return fields;
}

void ShellOpen(std::string_view target) { os::shellOpen(target); }

}  // namespace acad
