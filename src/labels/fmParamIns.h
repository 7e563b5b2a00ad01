// The insertion parameters of the labelling command: the scales and the rotation
// of the labels, whether the rotation is picked on screen, and whether and from
// where a leader line is drawn. The insertion loop reads the controls; the
// labelling dialog fills the four boxes whenever it loads a label block.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace labels {

class fmParamIns : public ui::Form {
 public:
  fmParamIns();

  // In creation order.
  ui::Frame Frame1;
  ui::Label Label1;
  ui::TextBox Text1;  // X scale
  ui::Label Label2;
  ui::TextBox Text2;  // Y scale
  ui::Label Label3;
  ui::TextBox Text3;  // Z scale
  ui::Frame Frame2;
  ui::Label Label4;
  ui::TextBox Text4;  // rotation in degrees
  ui::PictureBox Picture2;
  ui::CheckBox CheckBox1;  // the angle is picked on screen
  ui::Frame Frame3;
  ui::PictureBox Picture1;
  ui::CheckBox CheckBox2;  // draw a leader line
  ui::OptionButton Option1;  // the leader starts at a new point
  ui::OptionButton Option2;  // the leader starts at the label's pick point
  ui::Button OKButton;

  void Form_Initialize();
  void OKButton_Click();
  void CheckBox1_Click();
  void CheckBox2_Click();
  void Option1_Click();
  // The leader rule: Option2 stays only while the label has at most one
  // automatic value and none from a contour; otherwise Option1 is chosen
  // instead and a warning says so. Also run by fmLabels after every mode change.
  void Option2_Click();
};

}  // namespace labels
