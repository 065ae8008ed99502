#pragma once

namespace fret {

class Statements;

// The whole of the program's own behaviour: six screens, run once from top
// to bottom. Returns after the last clear; the caller ends the program.
void run_dialogue(Statements& statements);

}  // namespace fret
