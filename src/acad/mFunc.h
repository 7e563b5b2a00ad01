// mFunc: the block helpers and small utilities that the commands share. They work
// on the start-up's AcadDoc and hold no state of their own.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cad/object_model.h"

namespace ui {
class CommonDialog;
class ListControl;
}  // namespace ui

namespace acad {

// A list of block names in block-table order; nullopt (never an empty list) when
// there is none. Callers test for the null result.
using NameList = std::optional<std::vector<std::string>>;

// A reference of blockName at the origin, scales 1, rotation 0, in model space, for
// reading what the definition holds; the caller deletes it. Null when the name is
// empty. A name the drawing does not define raises the engine's error.
cad::EntityPtr InsertProbeBlock(std::string_view blockName);

// The blocks that are neither layouts nor external references (anonymous ones too).
NameList GetBlockNames();

// Those of GetBlockNames that a selection of all entities, filtered on the block
// name, finds at least once. Uses the selection set "sTemp": one left in the
// drawing is deleted first, and the set is deleted again even when a step fails.
NameList GetInsertedBlockNames();

// Asks for an entity until it is a block reference. Anything else (another kind, a
// miss, Esc) shows message 105 with OK and Cancel; Cancel gives null.
cad::EntityPtr PickBlockReference(std::string_view prompt);

// Selects the last entry equal to text (case-sensitive); each match is set as a
// user's choice would be, so the control's click runs when the selection changes.
// No equal entry: index -1. Works on combo boxes and list boxes alike.
void SelectComboItem(ui::ListControl& ctl, std::string_view text);

// Lets the user choose a .dwg file with dlg, defines the block from it through a
// probe reference that is deleted again, and returns the file's base name (the
// block's name); "" when the user cancelled. Never fails towards the caller.
std::string BrowseBlockFile(ui::CommonDialog& dlg, std::string_view initDir, std::string_view title);

// The fields of text between delimiter characters, empty ones kept; always one
// field more than text holds delimiters. A delimiter that is not exactly one
// character matches nothing. A text of more than 32,767 characters raises 6.
std::vector<std::string> SplitString(std::string_view delimiter, std::string_view text);

// Hands target to the shell's "open"; a failure shows nothing.
void ShellOpen(std::string_view target);

}  // namespace acad
