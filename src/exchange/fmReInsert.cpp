#include "exchange/fmReInsert.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "acad/mFunc.h"
#include "acad/mGlobals.h"
#include "base/compare.h"
#include "base/error.h"
#include "base/number_text.h"
#include "exchange/BlockDataFile.h"
#include "exchange/WindowGeometry.h"
#include "host/FormKeys.h"
#include "host/SetupForm.h"
#include "host/fmOwner.h"
#include "lang/mLanguage.h"
#include "platform/ui/instance.h"
#include "platform/ui/services.h"

namespace exchange {

namespace {

constexpr std::int32_t kMsgTitle = 101;
constexpr std::int32_t kMsgSelectEntry = 114;
constexpr std::int32_t kMsgBrowseEntry = 115;
constexpr std::int32_t kMsgDone = 120;
constexpr std::int32_t kMsgLineBefore = 121;
constexpr std::int32_t kMsgLineAfter = 122;
constexpr std::int32_t kMsgPickBlock = 124;
constexpr std::int32_t kMsgBlockFile = 125;
constexpr std::int32_t kMsgNotRead = 131;

// Fixed texts, the same in every language.
constexpr std::string_view kFileFilter = "Fichier texte séparateur tabulation (*.txt)|*.txt";
constexpr std::string_view kFileTitle = "Sélectionnez le fichier des données d'insertion";
constexpr std::string_view kBlockCaption = "Attributs de '";
constexpr std::string_view kDataCaption = "Données d'insert° du bloc '";
constexpr std::string_view kNoChoiceEnding = "''";
constexpr std::string_view kPlaceholder = "Colonne ";
constexpr std::string_view kLineEnd = "\r\n";

// BtnBloc's own texts.
constexpr std::string_view kBlocPrompt = "Selectionner l'étiquette à insérer :";
constexpr std::string_view kBlocNotABlock = "L'objet selectionné n'est pas un bloc.";
constexpr std::string_view kBlocTitle = "Dornhevale 1.0 : Selection de l'étiquette";

// Design size, also the minimum (outer window).
constexpr double kMinWidth = 9885;
constexpr double kMinHeight = 7170;

constexpr double kNumberWidth = 400;  // "N°" of the placeholder columns
constexpr double kFirstColumnWidth = 300;  // of a data file's columns
constexpr double kCellWidth = 700;

// Combo1's two special entries come before the names.
constexpr int kPickEntry = 0;
constexpr int kBrowseEntry = 1;
constexpr int kFirstName = 2;

// Mapping rows (from 1): 1-7 take columns 2-8 by default, 8-10 are the offsets.
constexpr int kLastDataRow = 7;
constexpr int kFirstOffsetRow = 8;
constexpr int kLastOffsetRow = 10;


bool endsWith(std::string_view text, std::string_view ending) { return text.ends_with(ending); }

std::string trimSpaces(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

// Names after the special entries, ascending ignoring case, after equal ones:
// before the first greater name, found by binary search since the names are
// only ever added this way.
void addNameSorted(ui::ListControl& ctl, const std::string& name) {
  const std::vector<std::string>& entries = ctl.entries();
  const auto first = entries.begin() + std::min<std::ptrdiff_t>(kFirstName, std::ssize(entries));
  if (first == entries.end() || base::compareIgnoreCase(entries.back(), name) <= 0) {
    ctl.addItem(name, ctl.listCount());
    return;
  }
  const auto at = std::upper_bound(first, entries.end(), name,
                                   [](const std::string& n, const std::string& entry) {
                                     return base::compareIgnoreCase(entry, n) > 0;
                                   });
  ctl.addItem(name, static_cast<int>(at - entries.begin()));
}

// Restores the default pointer however the insertion ends.
class BusyPointer {
 public:
  explicit BusyPointer(ui::Form& form) : form_(form) { form_.setMousePointer(ui::MousePointer::Busy); }
  ~BusyPointer() { form_.setMousePointer(ui::MousePointer::Default); }
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;

 private:
  ui::Form& form_;
};

}  // namespace

fmReInsert::fmReInsert()
    : ui::Form(host::DialogDesign("fmReInsert", "Réinsertion des blocs")
                   .sizable()
                   .closes(ui::CloseBox::Hide)
                   .outer(kMinWidth, kMinHeight)),
      Frame1(*this, "Frame1", {240, 240, 2775, 5655}, "Attributs de ''", ui::tab(2)),
      ListView1(Frame1, "ListView1", {120, 240, 2535, 4815}, ui::tab(6)),
      LblVal(Frame1, "LblVal", {120, 5120, 735, 375}, "Valeur", ui::tab(13)),
      ComboBox1(Frame1, "ComboBox1", {900, 5160, 1755, 315}, "", ui::tab(8)),
      Frame2(*this, "Frame2", {3180, 240, 6375, 5655}, "Données d'insertion : ''", ui::tab(3)),
      ListView2(Frame2, "ListView2", {120, 240, 6135, 5295}, ui::tab(7)),
      CommonDialog1(Frame2, "CommonDialog1", ui::tab(14)),
      Label1(*this, "Label1", {240, 6180, 975, 435}, "Nom du bloc", ui::tab(12)),
      Combo1(*this, "Combo1", {1260, 6180, 1755, 315}, "", ui::tab(11)),
      BtnData(*this, "BtnData", {3180, 6120, 1695, 375}, "Données d'insertion", ui::tab(5)),
      BtnInsert(*this, "BtnInsert", {4980, 6120, 1215, 375}, "Insérer", ui::tab(1).disabled()),
      Check1(*this, "Check1", {6300, 6060, 1275, 495}, "Ajouter un trait de repérage",
             ui::tab(10).disabled()),
      BtnClose(*this, "BtnClose", {7860, 6120, 1695, 375}, "Fermer", ui::tab(0)),
      BtnBloc(*this, "BtnBloc", {2580, 4560, 1695, 375}, "Sélectionner un bloc",
              ui::tab(4).hidden()),
      TxtName(*this, "TxtName", {6780, 60, 1215, 285}, "", ui::tab(9).hidden()),
      CommonDialog2(*this, "CommonDialog2", ui::tab(15)) {
  // Fixed titles, not translated.
  ListView1.addColumn("Paramètre", 800);
  ListView1.addColumn("Colonne-valeurs", 1200);

  onInitialize = [this] { Form_Initialize(); };
  onResize = [this] { Form_Resize(); };
  onActivate = [this] { Form_Activate(); };
  ListView1.onItemClick = [this](ui::ListItem& item) { ListView1_ItemClick(item); };
  ListView1.onBeforeLabelEdit = [this](bool& cancel) { ListView1_BeforeLabelEdit(cancel); };
  ComboBox1.onChange = [this] { ComboBox1_Change(); };
  ComboBox1.onClick = [this] { ComboBox1_Click(); };
  Combo1.onClick = [this] { Combo1_Click(); };
  BtnData.onClick = [this] { BtnData_Click(); };
  BtnInsert.onClick = [this] { BtnInsert_Click(); };
  BtnClose.onClick = [this] { BtnClose_Click(); };
  BtnBloc.onClick = [this] { BtnBloc_Click(); };
}

// ---------------------------------------------------------------------------
// Set-up, window geometry and the showing

void fmReInsert::Form_Initialize() {
  host::SetupForm(*this);
  ListView1.setView(ui::ListViewMode::Report);
  ListView1.setHideSelection(false);
  ListView2.setView(ui::ListViewMode::Report);
  noBlockCaption_ = Frame1.caption();
  noDataCaption_ = Frame2.caption();
  AddParameterRows();
  RefreshCombo1();
  RestoreGeometry(*this, kReInsertGeometryRow);
}

void fmReInsert::Form_Resize() {
  const auto [dw, dh] = BeginResize(*this, kReInsertGeometryRow, kMinWidth, kMinHeight);
  if (dh >= 0) {
    Frame1.setHeight(5655 + dh);
    Frame2.setHeight(Frame1.height());
    ListView1.setHeight(4815 + dh);
    ListView2.setHeight(5295 + dh);
    ComboBox1.setTop(5160 + dh);
    LblVal.setTop(5160 + dh);
    Label1.setTop(6180 + dh);
    Combo1.setTop(6180 + dh);
    BtnBloc.setTop(6120 + dh);
    BtnData.setTop(BtnBloc.top());
    BtnInsert.setTop(BtnBloc.top());
    BtnClose.setTop(BtnBloc.top());
    Check1.setTop(6060 + dh);
    StoreGeometry(kReInsertGeometryRow, kGeometryHeight, height());
  } else {
    setHeight(kMinHeight);  // runs this rule again
  }
  if (dw >= 0) {
    Frame2.setWidth(6375 + dw);
    ListView2.setWidth(6135 + dw);
    BtnClose.setLeft(7860 + dw);
    StoreGeometry(kReInsertGeometryRow, kGeometryWidth, width());
  } else {
    setWidth(kMinWidth);
  }
}

void fmReInsert::Form_Activate() { Combo1.setText(TxtName.text()); }

void fmReInsert::AddParameterRows() {
  for (const char* name : kParameterNames) ListView1.addRow(name).setSubItem(1, "");
}

// Enabled once a block is chosen and a data file read: neither frame caption
// then ends in the two apostrophes of the built-in ones.
void fmReInsert::UpdateInsertButton() {
  BtnInsert.setEnabled(!endsWith(Frame1.caption(), kNoChoiceEnding) &&
                       !endsWith(Frame2.caption(), kNoChoiceEnding));
}

// ---------------------------------------------------------------------------
// The block choice

void fmReInsert::RefreshCombo1() {
  const acad::NameList names = acad::GetBlockNames();
  if (!names) return;
  Combo1.clear();
  Combo1.addItem("<<< " + lang::GetLngString(kMsgSelectEntry), kPickEntry);
  Combo1.addItem(lang::GetLngString(kMsgBrowseEntry) + " >>>", kBrowseEntry);
  for (const std::string& name : base::sortedIgnoreCase(*names)) addNameSorted(Combo1, name);
  Combo1.setText(TxtName.text());
}

// The caption, the mapping rows (parameters, then the reference's attributes,
// none without a reference), the placeholder columns while no data file gave
// the data list its own, and the default mapping.
void fmReInsert::BuildRowsFor(const cad::EntityPtr& reference) {
  base::ResumeNext on;
  on([&] { Frame1.setCaption(std::string(kBlockCaption) + TxtName.text() + "'"); });
  on([&] { ListView1.clearRows(); });
  on([&] { AddParameterRows(); });
  if (reference) {
    std::vector<base::ObjectPtr> attributes;
    on([&] { attributes = acad::GetAttributes(reference); });
    for (const base::ObjectPtr& a : attributes)
      on([&] { ListView1.addRow(acad::TagString(a)).setSubItem(1, ""); });
  }
  if (!HeaderLoaded) {
    on([&] { ListView2.clearColumns(); });
    on([&] { ListView2.addColumn("N°", kNumberWidth); });
    on([&] { ComboBox1.clear(); });
    const int rows = ListView1.rowCount();
    for (int i = 1; i <= rows; ++i) {
      const std::string title = std::string(kPlaceholder) + std::to_string(i);
      on([&] { ListView1.row(i).setSubItem(1, title); });
      on([&] { ComboBox1.addItem(title); });
      on([&] { ListView2.addColumn(title, kCellWidth); });
    }
  }
  on([&] { ApplyDefaultMapping(); });
}

void fmReInsert::Combo1_Click() {
  base::ResumeNext on;
  std::string previous;
  on([&] { previous = TxtName.text(); });
  const int index = Combo1.listIndex();
  if (index < 0) return;
  if (index == kPickEntry) {
    // The driver shows the dialog again once this handler has ended.
    on([&] { hide(); });
    pickPending = true;
    cad::EntityPtr picked;
    on([&] { picked = acad::PickBlockReference(lang::GetLngString(kMsgPickBlock)); });
    if (picked) on([&] { TxtName.setText(acad::Name(picked)); });
  } else if (index == kBrowseEntry) {
    on([&] {
      TxtName.setText(acad::BrowseBlockFile(CommonDialog2, "", lang::GetLngString(kMsgBlockFile)));
    });
    on([&] { RefreshCombo1(); });
  } else {
    on([&] { TxtName.setText(Combo1.list(index)); });
  }
  if (base::equalsExact(TxtName.text(), previous)) return;

  cad::EntityPtr probe;
  on([&] { probe = acad::InsertProbeBlock(TxtName.text()); });
  on([&] { BuildRowsFor(probe); });
  on([&] { UpdateLeaderOption(); });
  if (probe) on([&] { acad::Delete(probe); });
  on([&] { UpdateInsertButton(); });
  // Selecting the name's entry runs this handler again, which finds no change.
  on([&] { acad::SelectComboItem(Combo1, TxtName.text()); });
}

// The button is hidden from its creation on and nothing shows it.
void fmReInsert::BtnBloc_Click() {
  base::ResumeNext on;
  on([&] { hide(); });
  on([&] {
    auto& sets = acad::SelectionSets();
    if (sets.Count() < 1) sets.Add("Selx0");
  });
  cad::EntityPtr picked;
  for (;;) {
    on([&] {
      const cad::EntityPick pick = acad::Utility().GetEntity(kBlocPrompt);
      if (acad::ObjectName(pick.entity) == "AcDbBlockReference") picked = pick.entity;
    });
    if (picked) break;
    const auto answer = ui::msgBox(kBlocNotABlock, user::Buttons::OKCancel,
                                   user::Icon::Exclamation, kBlocTitle);
    if (answer == user::Answer::Cancel) break;
  }
  if (picked) {
    on([&] { TxtName.setText(acad::Name(picked)); });
    on([&] { BuildRowsFor(picked); });
  }
  on([&] { UpdateInsertButton(); });
  on([&] { showModal(&host::Owner()); });
}

// ---------------------------------------------------------------------------
// The data file

namespace {

// What the chosen file's lines make of the data list: the title names the
// frame, the column line gives the columns, the list of ComboBox1 and the
// default mapping, every further line a data line.
struct DataLoad {
  fmReInsert& dialog;

  // A line is cut into fields as its row is made: the table is not held twice,
  // as a large file's would be.
  void apply(const BlockData& data, const std::string& path) {
    base::ResumeNext on;
    dialog.HeaderLoaded = false;
    if (data.lineCount() > 0) {
      if (const Fields title = data.line(0); title.size() >= 2) {
        on([&] {
          dialog.Frame2.setCaption(std::string(kDataCaption) + title[1] + "' : " + "'" + trimSpaces(path) + "'");
        });
      }
    }
    on([&] { dialog.ListView2.clearRows(); });
    for (std::size_t n = 1; n < data.lineCount(); ++n) {
      Fields fields = data.line(n);
      if (!dialog.HeaderLoaded) {
        on([&] { dialog.ListView2.clearColumns(); });
        on([&] { dialog.ComboBox1.clear(); });
        for (const std::string& title : fields) {
          on([&] { dialog.ListView2.addColumn(title, kCellWidth); });
          on([&] { dialog.ComboBox1.addItem(title); });
        }
        on([&] { dialog.ListView2.column(1).width = kFirstColumnWidth; });
        on([&] { dialog.ApplyDefaultMapping(); });
        dialog.HeaderLoaded = true;
      } else {
        on([&] {
          ui::ListItem& row = dialog.ListView2.addRow(std::move(fields[0]));
          // Fields beyond the last column are dropped; missing ones stay empty.
          const auto columns = static_cast<std::size_t>(std::max(dialog.ListView2.columnCount(), 1));
          row.setSubItems(std::span<const std::string>(fields).subspan(1, std::min(fields.size(), columns) - 1));
        });
      }
    }
  }
};

}  // namespace

// A file that cannot be read, or that holds a line too long to be cut into
// fields, is reported and changes nothing; the dialog comes back either way.
void fmReInsert::BtnData_Click() {
  hide();
  base::ResumeNext on;
  on([&] { CommonDialog1.setFilter(std::string(kFileFilter)); });
  on([&] { CommonDialog1.setDialogTitle(std::string(kFileTitle)); });
  on([&] { CommonDialog1.setFlags(ui::file_flags::kHideReadOnly); });
  // Cancel must be told from a choice: the dialog keeps the last chosen name.
  on([&] { CommonDialog1.setCancelError(true); });
  bool chosen = false;
  on([&] {
    CommonDialog1.showOpen();
    chosen = !CommonDialog1.fileName().empty();
  });
  if (chosen) {
    const std::string path = CommonDialog1.fileName();
    BlockData data;
    if (const auto failed = base::attempt([&] { data = ReadBlockDataFile(path); })) {
      on([&] {
        ui::msgBox(lang::GetLngString(kMsgNotRead) + std::string(kLineEnd) + failed->description(),
                   user::Buttons::OK, user::Icon::Exclamation, lang::GetLngString(kMsgTitle));
      });
    } else {
      on([&] { DataLoad{*this}.apply(data, path); });
    }
  }
  on([&] { UpdateInsertButton(); });
  on([&] { showModal(&host::Owner()); });
}

// ---------------------------------------------------------------------------
// The mapping

void fmReInsert::ApplyDefaultMapping() {
  base::ResumeNext on;
  const int rows = ListView1.rowCount();
  for (int k = 1; k <= rows; ++k) {
    on([&] {
      ui::ListItem& row = ListView1.row(k);
      if (k >= kFirstOffsetRow && k <= kLastOffsetRow) {
        row.setSubItem(1, "0");
        return;
      }
      const int column = k <= kLastDataRow ? k + 1 : k - 2;
      // A column the data list lacks raises: the row keeps its text.
      row.setSubItem(1, ListView2.column(column).text);
    });
  }
}

void fmReInsert::ComboBox1_Change() {
  if (ui::ListItem* item = ListView1.selectedItem()) item->setSubItem(1, ComboBox1.text());
  UpdateLeaderOption();
}

void fmReInsert::ComboBox1_Click() { ComboBox1_Change(); }

// A row's name cannot be edited: names come from the block choice.
void fmReInsert::ListView1_BeforeLabelEdit(bool& cancel) { cancel = true; }

void fmReInsert::ListView1_ItemClick(ui::ListItem& item) { ComboBox1.setText(item.subItem(1)); }

std::string fmReInsert::GetParamValue(std::string_view name, int line) const {
  return ParamValue(FindParam(name), line);
}

fmReInsert::ParamSource fmReInsert::FindParam(std::string_view name) const {
  const int rows = ListView1.rowCount();
  for (int k = 1; k <= rows; ++k) {
    const ui::ListItem& row = ListView1.row(k);
    if (!base::equalsExact(row.text(), name)) continue;
    std::string mapping = row.subItem(1);
    for (int c = 1; c <= ListView2.columnCount(); ++c)
      if (base::equalsExact(ListView2.column(c).text, mapping)) return {c, std::move(mapping)};
    return {0, std::move(mapping)};
  }
  base::raise(base::err::kInvalidCall, "No mapping row is named " + std::string(name));
}

std::string fmReInsert::ParamValue(const ParamSource& source, int line) const {
  if (source.column == 0) return source.text;
  const ui::ListItem& data = ListView2.row(line);
  return source.column == 1 ? data.text() : data.subItem(source.column - 1);
}

// Enabled (keeping its tick) unless all three offsets read as zero.
void fmReInsert::UpdateLeaderOption() {
  bool offset = false;
  for (int k = kFirstOffsetRow; k <= kLastOffsetRow; ++k) {
    if (k > ListView1.rowCount()) {
      offset = true;
      continue;
    }
    const std::string text = ListView1.row(k).subItem(1);
    if (!base::isNumeric(text) || base::toNumber(text) != 0) offset = true;
  }
  if (offset) {
    Check1.setEnabled(true);
  } else {
    Check1.setValue(0);
    Check1.setEnabled(false);
  }
}

// ---------------------------------------------------------------------------
// The insertion and the way out

// Every line whose work failed is listed, whatever the failure: a value that is
// no number, but also a block the drawing lacks or an attribute without a
// mapping row, so a failure never reads as success. What a line did before it
// failed stays in the drawing.
void fmReInsert::BtnInsert_Click() {
  std::optional<BusyPointer> busy(std::in_place, *this);
  const std::string name = TxtName.text();
  std::string message = lang::GetLngString(kMsgDone) + std::string(kLineEnd);
  user::Icon icon = user::Icon::Information;
  // The mapping stays as it is while the lines are inserted: each name is
  // looked up once (a name without a row is looked up, and fails, every time).
  std::unordered_map<std::string, ParamSource> sources;
  const auto value = [&](std::string_view parameter, int line) {
    auto it = sources.find(std::string(parameter));
    if (it == sources.end()) it = sources.emplace(parameter, FindParam(parameter)).first;
    return ParamValue(it->second, line);
  };
  const auto number = [&](std::string_view parameter, int line) {
    return base::toNumber(value(parameter, line));
  };
  const int lines = ListView2.rowCount();
  for (int n = 1; n <= lines; ++n) {
    const auto failed = base::attempt([&] {
      base::Point point;
      point.x = number("X_", n);
      point.y = number("Y_", n);
      point.z = number("Z_", n);
      if (Check1.value() == 1) {
        const base::Point start = point;
        point.x += number("DeltaX", n);
        point.y += number("DeltaY", n);
        point.z += number("DeltaZ", n);
        acad::ModelSpace().AddLine(start, point);
      }
      const double xScale = number("Ech.X", n);
      const double yScale = number("Ech.Y", n);
      const double zScale = number("Ech.Z", n);
      const double rotation = number("Rotation(rd)", n);
      const cad::EntityPtr reference =
          acad::ModelSpace().InsertBlock(point, name, xScale, yScale, zScale, rotation);
      for (const base::ObjectPtr& a : acad::GetAttributes(reference))
        acad::SetTextString(a, base::Value(value(acad::TagString(a), n)));
      acad::Update(reference);
    });
    if (failed) {
      message += lang::GetLngString(kMsgLineBefore) + std::to_string(n) +
                 lang::GetLngString(kMsgLineAfter) + std::string(kLineEnd);
      icon = user::Icon::Exclamation;
    }
  }
  busy.reset();
  ui::msgBox(message, user::Buttons::OK, icon, lang::GetLngString(kMsgTitle));
}

// Besides emptying the lists, the close forgets the chosen block and the data
// file, so the next run starts as a fresh dialog would.
void fmReInsert::BtnClose_Click() {
  ListView1.clearRows();
  ListView2.clearColumns();
  ListView2.clearRows();
  ComboBox1.clear();
  Check1.setValue(0);
  Check1.setEnabled(false);
  TxtName.setText("");
  Combo1.setText("");
  Frame1.setCaption(noBlockCaption_);
  Frame2.setCaption(noDataCaption_);
  HeaderLoaded = false;
  AddParameterRows();
  UpdateInsertButton();
  Hidden = true;
  hide();
}

}  // namespace exchange
