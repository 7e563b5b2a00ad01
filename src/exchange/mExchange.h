// The extraction and re-insertion commands: the re-insertion's driver and the
// wiring of both into the host.
#pragma once

namespace exchange {

// Command code "3". Shows fmReInsert until "Fermer" sets its Hidden, showing it
// again whenever a handler hid it for a pick. A close through the window's close
// box ends the command as "Fermer" does.
void RunReInsertCommand();

// Wires both commands into the host for the current thread: code "2" shows
// fmExtract (no driver of its own: the command ends when it is hidden), code "3"
// runs RunReInsertCommand, and the end of a public object's life releases
// fmExtract, fmReInsert and fmBMessage.
void Register();

}  // namespace exchange
