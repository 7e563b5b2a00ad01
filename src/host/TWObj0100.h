// The system's one public class. The routine that starts a command creates it
// and calls Exec with the drawing; releasing it saves the settings table and
// releases the dialogs. All state is the thread's, shared by every object.
#pragma once

#include "acad/acad.h"

namespace host {

class TWObj0100 {
 public:
  // Class_Initialize; runs Main first when this is the thread's first object.
  TWObj0100();
  // Class_Terminate: saves the settings table, then releases the dialogs of
  // every subsystem but the about box, the mapping dialog and the hidden help
  // dialog. Errors are ignored step by step.
  ~TWObj0100();
  TWObj0100(const TWObj0100&) = delete;
  TWObj0100& operator=(const TWObj0100&) = delete;

  // Returns at once, doing nothing, unless Value is kCallerCheck bit for bit.
  // Otherwise starts up (names, data folder, settings, languages, command code,
  // settings table) and shows fmOwner, which runs the command. Never reports a
  // failure: a failed start-up or command shows the error box and returns.
  void Exec(cad::DocumentPtr& xDoc, double& Value);
};

// The thread's start-up procedure, run once per thread by its first object.
void Main();

}  // namespace host
