#pragma once

namespace Project {

// Registers every type the host program names (its scenes, templates, trees, backend calls) in
// the built-in registry. The program calls it once at its start, before its first scene;
// nothing registers types on first use. Calling it again changes nothing.
void RegisterProgramTypes();

}  // namespace Project
