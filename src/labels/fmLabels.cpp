#include "labels/fmLabels.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "acad/acad.h"
#include "acad/mFunc.h"
#include "base/compare.h"
#include "base/error.h"
#include "base/number_text.h"
#include "host/FormKeys.h"
#include "host/SetupForm.h"
#include "host/fmOwner.h"
#include "labels/fmAttFormat.h"
#include "labels/fmParamIns.h"
#include "labels/mLabels.h"
#include "lang/ParamTable.h"
#include "lang/mLanguage.h"
#include "platform/ui/instance.h"

namespace labels {

namespace {

constexpr std::int32_t kMsgPickLabel = 107;
constexpr std::int32_t kMsgValueOf = 126;
constexpr std::int32_t kMsgFormatTip = 127;

// Prompts at the command line: fixed texts, the same in every language.
constexpr std::string_view kPromptPoint = "Selectionner le point à repérer. ";
constexpr std::string_view kPromptObject = "Selectionner le contour ou l'objet. ";
constexpr std::string_view kPromptFirstVertex =
    "Cliquer sur le premier point pour le contour polyclic : ";
constexpr std::string_view kPromptNextVertex =
    "Cliquer sur le point suivant pour le contour polyclic : ";
constexpr std::string_view kPromptLength = "Selectionner le contour pour la longueur. ";
constexpr std::string_view kPromptPerimeter = "Selectionner le contour pour le périmètre. ";
constexpr std::string_view kPromptArea = "Selectionner le contour pour l'aire. ";
constexpr std::string_view kPromptLayer = "Selectionner l'objet pour le calque. ";
constexpr std::string_view kPromptColor = "Selectionner l'objet pour la couleur. ";
constexpr std::string_view kPromptInsertion = "Indiquer le point d'insertion du bloc :";
constexpr std::string_view kPromptOrientation = "Indiquer l'orientation :";
constexpr std::string_view kPromptLeaderStart = "Indiquer le 1er point de la ligne de repère :";
constexpr std::string_view kPromptLeaderEnd = "Indiquer le 2è point de la ligne de repère :";


// The arc tangent of 1 is a quarter of pi. It serves to turn the rotation from radians to degrees
// for the parameters dialog and back for the insertion.
double pi() { return 4 * std::atan(1.0); }

// The sum of the length members the object has; empty when it has none. An
// arc's length is its ArcLength, which the sum counts too.
base::Value lengthOf(const cad::EntityPtr& e) {
  double sum = 0;
  bool any = false;
  // Each member is tried on its own. attempt returns true on failure, so a member the object lacks
  // adds nothing, and one successful read is enough for a number: an object of length 0 gives 0,
  // not an empty value.
  for (double (*member)(const base::ObjectPtr&) :
       {&acad::Length, &acad::Perimeter, &acad::Circumference, &acad::ArcLength}) {
    if (!base::attempt([&] { sum += member(e); })) any = true;
  }
  return any ? base::Value(sum) : base::Value();
}

// A counter or step as a number. A number the counter stored is taken as it is;
// a text is read for its leading number with a point (0 when none).
double counterNumber(const base::Value& v) {
  if (v.isNumber()) return v.toDouble();
  return base::leadingNumber(v.toText());
}

// "0" for no decimals, "0.00" for two; "0." for a negative count.
std::string patternFor(int decimals) {
  if (decimals == 0) return "0";
  std::string pattern = "0.";
  // The format dialog stores -1 when no sample is selected. Without this test the cast to size_t
  // would turn it into a huge length.
  if (decimals > 0) pattern.append(static_cast<std::size_t>(decimals), '0');
  return pattern;
}

}  // namespace

// The close box hides the dialog, which keeps its contents, as "Fermer" does.
fmLabels::fmLabels()
    : ui::Form(host::DialogDesign("fmLabels", "Etiquetage")
                   .fixed()
                   .closes(ui::CloseBox::Hide)
                   .client(7335, 4365)),
      TxtCompt(*this, "TxtCompt", {5160, 3840, 435, 435}, "1", ui::tab(15).hidden()),
      BtnImport(*this, "BtnImport", {5880, 120, 1275, 375}, "Parcourir...", ui::tab(0)),
      Combo2(*this, "Combo2", {2100, 180, 2295, 315}, "", ui::tab(14).sortedList()),
      BtnInserer(*this, "BtnInserer", {1560, 3840, 1275, 375}, "Insérer", ui::tab(2).disabled()),
      BtnParametre(*this, "BtnParametre", {180, 3840, 1275, 375}, "Paramètres",
                   ui::tab(3).disabled()),
      BtnEtiquette(*this, "BtnEtiquette", {4500, 120, 1275, 375}, "Sélectionner...", ui::tab(4)),
      Frame1(*this, "Frame1", {180, 540, 6975, 3135}, "Valeurs des attributs", ui::tab(7)),
      Text1(Frame1, "Text1", {1860, 2640, 1875, 315}, "", ui::tab(13).disabled()),
      Picture1(Frame1, "Picture1", {6300, 2460, 495, 555}, ui::tab(10).borderless()),
      BtnAttFormat(Picture1, "BtnAttFormat", {60, 120, 435, 375}, "...", ui::tab(11).disabled()),
      Combo1(Frame1, "Combo1", {3900, 2640, 2295, 315}, "Combo1", ui::tab(9).disabled()),
      ListView1(Frame1, "ListView1", {180, 300, 6615, 2115}, ui::tab(8)),
      Label3(Frame1, "Label3", {180, 2700, 1695, 255}, "_", ui::tab(12)),
      OKButton(*this, "OKButton", {5880, 3840, 1275, 375}, "Fermer", ui::tab(1)),
      CommonDialog1(*this, "CommonDialog1", ui::Design().hidden()),
      Label2(*this, "Label2", {3120, 3900, 1035, 195}, "", ui::tab(6).hidden()),
      Label1(*this, "Label1", {180, 240, 1635, 195}, "Nom du bloc à insérer :", ui::tab(5)) {
  onInitialize = [this] { Form_Initialize(); };
  onActivate = [this] { Form_Activate(); };
  Combo2.onChange = [this] { Combo2_Change(); };
  Combo2.onClick = [this] { Combo2_Click(); };
  BtnEtiquette.onClick = [this] { BtnEtiquette_Click(); };
  BtnImport.onClick = [this] { BtnImport_Click(); };
  Combo1.onChange = [this] { Combo1_Change(); };
  Combo1.onClick = [this] { Combo1_Click(); };
  ListView1.onBeforeLabelEdit = [this](bool& cancel) { ListView1_BeforeLabelEdit(cancel); };
  ListView1.onItemClick = [this](ui::ListItem&) { ListView1_ItemClick(); };
  ListView1.onKeyDown = [this](int keyCode) { ListView1_KeyDown(keyCode); };
  ListView1.onKeyUp = [this](int keyCode) { ListView1_KeyUp(keyCode); };
  Text1.onChange = [this] { Text1_Change(); };
  OKButton.onClick = [this] { OKButton_Click(); };
  BtnAttFormat.onClick = [this] { BtnAttFormat_Click(); };
  BtnParametre.onClick = [this] { BtnParametre_Click(); };
  BtnInserer.onClick = [this] { BtnInserer_Click(); };
}

// ---------------------------------------------------------------------------
// Creation, block box and block loading

void fmLabels::Form_Initialize() {
  host::SetupForm(*this);
  ListView1.setView(ui::ListViewMode::Report);
  // The selected row stays marked while the focus is in the value or mode box, whose edits go to
  // that row.
  ListView1.setHideSelection(false);
  // Fixed titles, not translated; widths in single precision.
  const float width = static_cast<float>(ListView1.width());
  // At the design width of 6615 the four columns take 945, 945, 945 and 2205. The first shows the
  // row's own text, the others its sub-items.
  ListView1.addColumn("Attribut", width / 7);
  ListView1.addColumn("Etiquette", width / 7);
  ListView1.addColumn("Valeur", width / 7);
  ListView1.addColumn("Mode de détermination", width / 3);
  BRefresh();
}

void fmLabels::Form_Activate() { BtnAttFormat.setToolTipText(lang::GetLngString(kMsgFormatTip)); }

// Filled once per instance: blocks defined later do not appear in the list.
void fmLabels::BRefresh() {
  const acad::NameList names = acad::GetBlockNames();
  if (!names) return;
  Combo2.clear();
  // In order already, each name lands last in the sorted list.
  for (const std::string& name : base::sortedIgnoreCase(*names)) Combo2.addItem(name);
}

void fmLabels::Combo2_Change() { Combo2_Click(); }

void fmLabels::Combo2_Click() { LoadBlock(); }

// A name that cannot be inserted leaves the block name, AttData and the
// insertion parameters as they were and the list empty; nothing stays in the
// drawing.
void fmLabels::LoadBlock() {
  const std::string name = Combo2.text();
  if (name.empty()) return;
  // Each step given to on() runs by itself: when one fails, the next still runs. That is how the
  // deletion of the probe at the end is reached whatever fails in between.
  base::ResumeNext on;
  cad::EntityPtr probe;
  std::vector<base::ObjectPtr> atts;
  // The probe is a real insertion in the drawing. It has to live until its attributes, scales and
  // rotation have been read, and any new way out of this method must delete it too.
  on([&] { probe = acad::InsertProbeBlock(name); });
  // InsertLabels takes the block name from this label and not from the box, so a later text that
  // does not load leaves the last good name in use.
  on([&] { Label2.setCaption(acad::Name(probe)); });
  on([&] { atts = acad::GetAttributes(probe); });
  on([&] { BtnInserer.setEnabled(true); });
  on([&] { BtnParametre.setEnabled(true); });
  on([&] { ListView1.clearRows(); });
  for (std::size_t i = 0; i < atts.size(); ++i) {
    ui::ListItem* row = nullptr;
    on([&] { row = &ListView1.addRow("Attribut " + std::to_string(i + 1)); });
    // The row pointer stays null when the row could not be added, and the three cells below would
    // have nothing to go to.
    if (!row) continue;
    on([&] { row->setSubItem(kColTag, acad::TagString(atts[i])); });
    on([&] { row->setSubItem(kColValue, acad::TextString(atts[i])); });
    // A new row starts in manual mode with the block's own text as its value, so an untouched
    // attribute is inserted with that text.
    on([&] { row->setSubItem(kColMode, std::string(kModeNames[kSaisieManuel])); });
  }
  // Sized to one column for each attribute, and before RefreshSelAtt, which reads the mode of the
  // first row from this table.
  if (!atts.empty()) on([&] { AttData().reset(static_cast<int>(atts.size())); });
  if (ListView1.rowCount() > 0) {
    on([&] { ListView1.setSelectedItem(&ListView1.row(1)); });
    on([&] { Combo1.setEnabled(true); });
    on([&] { Text1.setEnabled(true); });
  }
  // The outer step covers a failure to get the dialog; the inner ones let each parameter be copied
  // by itself.
  on([&] {
    fmParamIns& parameters = ui::instance<fmParamIns>();
    on([&] { parameters.Text1.setText(base::toText(acad::XScaleFactor(probe))); });
    on([&] { parameters.Text2.setText(base::toText(acad::YScaleFactor(probe))); });
    on([&] { parameters.Text3.setText(base::toText(acad::ZScaleFactor(probe))); });
    // The object gives radians and the dialog shows degrees: pi/2 becomes 90. InsertLabels makes
    // the opposite conversion.
    on([&] { parameters.Text4.setText(base::toText(acad::Rotation(probe) * 180 / pi())); });
  });
  on([&] { RefreshSelAtt(); });
  on([&] { acad::Delete(probe); });
}

void fmLabels::BtnEtiquette_Click() {
  base::ResumeNext on;
  // The user picks in the drawing, so the dialog is hidden first. It is shown again in the last
  // step, also after a failed pick or load.
  on([&] { hide(); });
  cad::EntityPtr picked;
  on([&] { picked = acad::PickBlockReference(lang::GetLngString(kMsgPickLabel)); });
  if (picked) {
    on([&] {
      const std::string name = acad::Name(picked);
      // The block loads also when the box already holds its name.
      if (base::equalsExact(Combo2.text(), name))
        LoadBlock();
      else
        Combo2.setText(name);
    });
  }
  on([&] { showModal(&host::Owner()); });
}

// The dialog stays shown under the file dialog.
void fmLabels::BtnImport_Click() {
  base::ResumeNext on;
  // Emptying the box first makes the later text a change even when the same block is chosen again.
  // The empty text itself loads nothing, since LoadBlock returns on it.
  on([&] { Combo2.setText(""); });
  // The label only carries the result to the box here; a successful load replaces it with the name
  // read from the inserted block.
  on([&] { Label2.setCaption(acad::BrowseBlockFile(CommonDialog1, "", "")); });
  on([&] { Combo2.setText(Label2.caption()); });
}

// ---------------------------------------------------------------------------
// The attribute list and the selected row

void fmLabels::Combo1_Change() { ModeChange(); }

void fmLabels::Combo1_Click() { ModeChange(); }

void fmLabels::ModeChange() {
  base::ResumeNext on;
  on([&] { EtatTBox1(); });
  if (ui::ListItem* row = ListView1.selectedItem()) {
    const int c = row->index() - 1;
    const int mode = Combo1.listIndex();
    // The mode is kept twice and both must agree: InsertLabels goes by the text in the list,
    // ModeOf by the number in AttData.
    on([&] { row->setSubItem(kColMode, Combo1.text()); });
    on([&] { AttData().set(att::kMode, c, base::Value(static_cast<std::int16_t>(mode))); });
    // A typed mode text (-1) keeps the row's format.
    if (mode >= 0 && mode < lang::kParamTableRows) {
      const auto& defaults = lang::ParamTable()[static_cast<std::size_t>(mode)];
      // The table rows from prefix to step match positions 0 to 4 of the defaults, hence r - 1.
      // This overwrites a format set earlier for the row and puts its counter back to the initial
      // value of the mode.
      for (int r = att::kPrefix; r <= att::kStep; ++r)
        on([&] { AttData().set(r, c, base::Value(defaults[static_cast<std::size_t>(r - 1)])); });
    }
  }
  on([&] { ui::instance<fmParamIns>().Option2_Click(); });
}

base::Value fmLabels::EtatTBox1() {
  // Manual entry and a computed value exclude each other: the value box is open only in manual
  // mode, the format button only in the other modes.
  if (Combo1.listIndex() != kSaisieManuel) {
    BtnAttFormat.setEnabled(true);
    Text1.setEnabled(false);
  } else {
    BtnAttFormat.setEnabled(false);
    Text1.setEnabled(true);
    // BtnEtiquette_Click loads a block while the dialog is hidden, and a hidden dialog cannot take
    // the focus.
    if (visible()) Text1.setFocus();
  }
  return {};
}

void fmLabels::RefreshSelAtt() {
  ui::ListItem* row = ListView1.selectedItem();
  if (!row) return;
  Label3.setCaption(lang::GetLngString(kMsgValueOf) + row->text() + " :");
  // This runs Text1_Change, which writes the same text back to the row it came from. The row must
  // therefore be selected before its text is shown.
  Text1.setText(row->subItem(kColValue));
  // A different position runs the mode change: the row's format is set afresh
  // from its mode's defaults.
  Combo1.setListIndex(ModeOf(row->index() - 1));
}

int fmLabels::ModeOf(int column) {
  if (column < 0) return kSaisieManuel;
  const base::Value& v = AttData().at(att::kMode, column);
  int mode = kSaisieManuel;
  // An empty cell, or one that does not read as an integer, counts as manual mode.
  if (!v.isEmpty()) base::attempt([&] { mode = v.toInteger(); });
  return mode;
}

// The row titles cannot be edited in place; they are only numbered names, and RefreshSelAtt builds
// the caption of the value box from them.
void fmLabels::ListView1_BeforeLabelEdit(bool& cancel) { cancel = true; }

void fmLabels::ListView1_ItemClick() { RefreshSelAtt(); }

// Runs before the key moves the selection.
void fmLabels::ListView1_KeyDown(int /*keyCode*/) { RefreshSelAtt(); }

// Shows the row the key moved to, so that the fields and the selection agree.
void fmLabels::ListView1_KeyUp(int /*keyCode*/) { RefreshSelAtt(); }

void fmLabels::Text1_Change() {
  // The value reaches the list at each change, without any confirmation. AutoVal later reads it
  // from there, not from the box.
  if (ui::ListItem* row = ListView1.selectedItem()) row->setSubItem(kColValue, Text1.text());
}

void fmLabels::OKButton_Click() { hide(); }

// ---------------------------------------------------------------------------
// The sub-dialogs

void fmLabels::BtnAttFormat_Click() {
  base::ResumeNext on;
  on([&] { hide(); });
  const int mode = Combo1.listIndex();
  fmAttFormat* format = nullptr;
  on([&] { format = &ui::instance<fmAttFormat>(); });
  if (!format) return;
  on([&] {
    const ui::ListItem* row = ListView1.selectedItem();
    // Raised only to leave this step: without a selected row the tag label keeps its former text
    // and the format dialog still opens.
    if (!row) base::raise(base::err::kObjectNotSet);
    format->LabelTag.setCaption(row->subItem(kColTag));
  });
  on([&] { format->LabelMode.setCaption(Combo1.text()); });
  on([&] { format->FillFields(mode); });
  on([&] { format->SetLayout(mode); });
  // Nothing shows this dialog again here, because both buttons of the format dialog do so after
  // hiding their own.
  on([&] { format->showModal(&host::Owner()); });
}

void fmLabels::BtnParametre_Click() {
  hide();
  ui::instance<fmParamIns>().showModal(&host::Owner());
}

// ---------------------------------------------------------------------------
// Value determination

void fmLabels::PickPointOnce() {
  // Attributes for X, Y and Z of one label share a single click. InsertLabels clears the flag
  // before each label.
  if (PointPicked) return;
  // Set all the same when the pick fails: it is not asked again for this label.
  PointPicked = true;
  // When the pick fails, the assignment is not reached and the point of an earlier pick stays in
  // place, which AutoVal then uses.
  PickPoint() = acad::Utility().GetPoint(std::nullopt, kPromptPoint);
}

void fmLabels::PickEntityOnce() {
  if (EntityPicked) return;
  EntityPicked = true;
  const cad::EntityPick pick = acad::Utility().GetEntity(kPromptObject);
  PickedEntity = pick.entity;
  // The place where the object was picked becomes the shared point as well, so a leader can start
  // there. The latest pick of either kind wins.
  PickPoint() = pick.pickPoint;
}

void fmLabels::PolyOnce() {
  if (PolyDone) return;
  PolyDone = true;
  // One series of clicks yields length, perimeter and area together, so a label that shows all
  // three asks for the contour once.
  PolyValues = LongPeriAirePoly();
}

// Never fails: a failing step leaves the raw value as it was. A value that has
// none (no pick of its kind ever made) gives prefix and suffix alone.
std::string fmLabels::AutoVal(std::int32_t LIndex, std::int32_t AutoCase) {
  const int c = LIndex - 1;
  base::Value v;
  base::ResumeNext on;
  switch (AutoCase) {
    case kSaisieManuel:
      on([&] { v = base::Value(ListView1.row(LIndex).subItem(kColValue)); });
      break;
    case kAbscisseX:
    case kOrdonneeY:
    case kCoteZ:
      on([&] { PickPointOnce(); });
      if (const auto& p = PickPoint())
        v = base::Value(AutoCase == kAbscisseX ? p->x : AutoCase == kOrdonneeY ? p->y : p->z);
      break;
    case kLongueurMonoclic:
    case kPerimetreMonoclic:
      on([&] { PickEntityOnce(); });
      v = lengthOf(PickedEntity);
      break;
    case kAireMonoclic:
      on([&] { PickEntityOnce(); });
      on([&] { v = base::Value(acad::Area(PickedEntity)); });
      break;
    case kNomCalque:
      on([&] { PickEntityOnce(); });
      on([&] { v = base::Value(acad::Layer(PickedEntity)); });
      break;
    case kCouleur:
      on([&] { PickEntityOnce(); });
      on([&] { v = base::Value(acad::Color(PickedEntity)); });
      break;
    case kLongueurPolyclic:
    case kPerimetrePolyclic:
    case kAirePolyclic:
      on([&] { PolyOnce(); });
      v = base::Value(PolyValues[contourMeasureOf(AutoCase)]);
      break;
    case kIncrement:
      on([&] { v = Increm(LIndex); });
      break;
    default:
      break;
  }

  if (AutoCase >= kAbscisseX && AutoCase <= kAirePolyclic) {
    on([&] {
      if (AttData().at(att::kDecimals, c).isEmpty())
        AttData().set(att::kDecimals, c, base::Value(static_cast<std::int16_t>(0)));
    });
    // Decimals that do not read as a number count as none.
    int decimals = 0;
    on([&] { decimals = AttData().at(att::kDecimals, c).toInteger(); });
    if (!v.isEmpty()) on([&] { v = base::Value(base::format(v.toDouble(), patternFor(decimals))); });
  }

  std::string result;
  on([&] { result += AttData().at(att::kPrefix, c).toText(); });
  on([&] { result += v.toText(); });
  on([&] { result += AttData().at(att::kSuffix, c).toText(); });
  return result;
}

// Gives the value before the step is added. With an initial value of 5 and a step of 2 the labels
// read 5, 7, 9. The first is the text as typed; from then on the column holds a number. Each
// attribute counts in its own column, and the count moves on even if the text is not written
// afterwards.
base::Value fmLabels::Increm(std::int32_t LB1Index) {
  const int c = LB1Index - 1;
  base::Value result;
  base::ResumeNext on;
  on([&] { result = AttData().at(att::kCounter, c); });
  on([&] {
    const double next = counterNumber(AttData().at(att::kCounter, c)) +
                        counterNumber(AttData().at(att::kStep, c));
    AttData().set(att::kCounter, c, base::Value(next));
  });
  return result;
}

std::array<double, 3> fmLabels::LongPeriAirePoly() {
  std::vector<base::Point> points;
  for (;;) {
    base::Point p;
    const std::string_view prompt = points.empty() ? kPromptFirstVertex : kPromptNextVertex;
    // Enter, Esc or any other failure ends the contour.
    if (base::attempt([&] { p = acad::Utility().GetPoint(std::nullopt, prompt); })) break;
    points.push_back(p);
  }
  // A single click has no segment, so all three results are 0. Two points 5 apart give length 5,
  // perimeter 10 and area 0.
  if (points.size() < 2) return {0, 0, 0};

  const std::size_t n = points.size();
  double length = 0;
  // Only X and Y count: the results are those of the contour projected on the XY plane.
  for (std::size_t i = 1; i < n; ++i)
    length += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
  // The perimeter adds the closing side from the last point to the first. Clicks at (0,0), (4,0),
  // (4,3) and (0,3) give length 11 and perimeter 14.
  const double perimeter =
      length + std::hypot(points[0].x - points[n - 1].x, points[0].y - points[n - 1].y);
  double area = 0;
  // Adds the signed trapezoid between each side and the X axis; i % n brings the last side back to
  // the first point. The rectangle of 4 by 3 gives 0, 0, -12 and 0. The sign depends on the
  // direction of the clicks, so the absolute value, 12, is returned.
  for (std::size_t i = 1; i <= n; ++i) {
    const base::Point& a = points[i - 1];
    const base::Point& b = points[i % n];
    area += (b.x - a.x) * 0.5 * (a.y + b.y);
  }
  return {length, perimeter, std::abs(area)};
}

base::Value fmLabels::ClicMeasure(std::int32_t AutoMode, ContourMeasure measure,
                                  std::string_view prompt) {
  base::Value v;
  base::ResumeNext on;
  if (AutoMode == 1) {
    on([&] {
      const cad::EntityPick pick = acad::Utility().GetEntity(prompt);
      PickPoint() = pick.pickPoint;
      v = measure == kContourArea ? base::Value(acad::Area(pick.entity)) : lengthOf(pick.entity);
    });
  } else if (AutoMode == 2) {
    on([&] { v = base::Value(LongPeriAirePoly()[measure]); });
  }
  return v;
}

base::Value fmLabels::ClicLong(std::int32_t AutoMode) {
  return ClicMeasure(AutoMode, kContourLength, kPromptLength);
}

base::Value fmLabels::ClicPerim(std::int32_t AutoMode) {
  return ClicMeasure(AutoMode, kContourPerimeter, kPromptPerimeter);
}

base::Value fmLabels::ClicAire(std::int32_t AutoMode) {
  return ClicMeasure(AutoMode, kContourArea, kPromptArea);
}

// A cancelled pick gives an empty value. Unlike the measuring methods this one does not store the
// pick point, so the start of a leader is unchanged.
base::Value fmLabels::ClicCalque() {
  base::Value v;
  base::attempt([&] { v = base::Value(acad::Layer(acad::Utility().GetEntity(kPromptLayer).entity)); });
  return v;
}

base::Value fmLabels::ClicColor() {
  base::Value v;
  base::attempt([&] { v = base::Value(acad::Color(acad::Utility().GetEntity(kPromptColor).entity)); });
  return v;
}

// ---------------------------------------------------------------------------
// The insertion loop

namespace {

// A text of the parameters as a number in the user's format; 0 when it is none.
double numberOr0(const std::string& text) {
  double v = 0;
  base::attempt([&] { v = base::toNumber(text); });
  return v;
}

}  // namespace

void fmLabels::BtnInserer_Click() {
  hide();
  InsertLabels();
  showModal(&host::Owner());
}

void fmLabels::InsertLabels() {
  fmParamIns& parameters = ui::instance<fmParamIns>();
  // Read once before the loop: all labels of one run share these scales and this rotation.
  const double xScale = numberOr0(parameters.Text1.text());
  const double yScale = numberOr0(parameters.Text2.text());
  const double zScale = numberOr0(parameters.Text3.text());
  const double rotation = numberOr0(parameters.Text4.text()) / 180 * pi();
  const std::string blockName = Label2.caption();
  std::int32_t counter = 0;
  // One less than the text, because the loop adds 1 before it uses the number. If the fourth label
  // is cancelled the box already holds 4, and the next run starts at 4 again. A text that is no
  // number leaves 0, so the run starts at 1.
  base::attempt([&] { counter = base::Value(base::toNumber(TxtCompt.text()) - 1).toLong(); });

  for (;;) {
    // The next number would not fit the counter.
    if (counter == std::numeric_limits<std::int32_t>::max()) return;
    ++counter;
    TxtCompt.setText(std::to_string(counter));
    // The three flags are cleared together so that each label asks for its own point, object and
    // contour.
    PointPicked = false;
    EntityPicked = false;
    PolyDone = false;

    base::Point at;
    // Enter or Esc at this prompt is the usual way to end the run; nothing has been inserted yet
    // for this label.
    if (base::attempt([&] { at = acad::Utility().GetPoint(std::nullopt, kPromptInsertion); })) return;
    double angle = rotation;
    // With the box ticked the angle is asked from the insertion point, and refusing it ends the
    // run before the insertion. Otherwise the rotation of the parameters applies.
    if (parameters.CheckBox1.value() == 1 &&
        base::attempt([&] { angle = acad::Utility().GetAngle(at, kPromptOrientation); }))
      return;
    cad::EntityPtr label;
    if (base::attempt([&] {
          label = acad::ModelSpace().InsertBlock(at, blockName, xScale, yScale, zScale, angle);
        }))
      return;

    std::vector<base::ObjectPtr> atts;
    // When the attributes cannot be read the list stays empty: the label remains in the drawing
    // with its default texts and the loop goes on.
    base::attempt([&] { atts = acad::GetAttributes(label); });
    for (std::size_t i = 1; i <= atts.size(); ++i) {
      const int row = static_cast<int>(i);
      // An attribute that the list has no row for (the block changed since it
      // was loaded) keeps its default text.
      if (row > ListView1.rowCount()) continue;
      const std::string modeText = ListView1.row(row).subItem(kColMode);
      // The list count stands for a text that matches no entry, such as a typed mode. It lies just
      // past the last valid position.
      int mode = Combo1.listCount();
      for (int k = 0; k < Combo1.listCount(); ++k) {
        if (base::equalsExact(Combo1.list(k), modeText)) {
          mode = k;
          break;
        }
      }
      // This may prompt the user, so the questions come in the order of the attributes, after the
      // block is already in place.
      const std::string text = AutoVal(row, mode);
      base::attempt([&] { acad::SetTextString(atts[i - 1], base::Value(text)); });
    }

    // A failed update or leader ends the loop once this label is done.
    const bool updated = !base::attempt([&] { acad::Update(label); });
    if (parameters.CheckBox2.value() == 1 && !DrawLeader(parameters.Option1.value())) return;
    if (!updated) return;
  }
}

// A line is drawn only when both of its points were given.
bool fmLabels::DrawLeader(bool fromNewPoint) {
  // A reference, so a start point asked here replaces the shared point and can serve as the start
  // for a later label that makes no pick.
  std::optional<base::Point>& start = PickPoint();
  // With no pick ever made there is no selection point: the start is asked as
  // for a new point.
  if (fromNewPoint || !start) {
    if (base::attempt([&] { start = acad::Utility().GetPoint(std::nullopt, kPromptLeaderStart); }))
      return false;
  }
  base::Point end;
  // The start is passed as the base point, so the prompt can draw a line from it to the cursor.
  if (base::attempt([&] { end = acad::Utility().GetPoint(*start, kPromptLeaderEnd); })) return false;
  cad::EntityPtr line;
  if (base::attempt([&] { line = acad::ModelSpace().AddLine(*start, end); })) return false;
  // A failed update returns false and ends the insertion loop, although the line is already in the
  // drawing.
  return !base::attempt([&] { acad::Update(line); });
}

}  // namespace labels
