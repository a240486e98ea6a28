// The subcommands of cpz. Each takes the arguments after its name and
// returns the exit code; errors are one line on standard error.
#pragma once
#include <string>
#include <vector>

using CpzArgs = std::vector<std::string>;

// cpz module render IN.mod OUT.wav [--rate=R] [--seconds=S] [--device=a..p]
int CpzModuleCommand(const CpzArgs& args);
