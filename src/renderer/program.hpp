// The renderer as a program.
#pragma once

namespace vorlane::renderer {

/// Does what the process's arguments ask for and returns 0; every failure is an exception.
int run_command_line();

/// `run_command_line` for a process of its own, whose standard output it may set up.
int run_as_program();

}  // namespace vorlane::renderer
