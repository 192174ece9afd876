#pragma once
// First visits measured in a fresh process. A benchmark that repeats work in one process finds every
// string, layout and glyph already kept from its earlier iterations; a user opening a screen does not.
// kivo_bench runs itself again as `kivo_bench --first-visit <job> <arguments…>`; the child runs the
// registered job once and prints the seconds it measured, one figure per line.

#include <functional>
#include <string>
#include <vector>

namespace first_visit {

// What a child runs: it measures and returns the seconds of each thing it measured.
using Job = std::function<std::vector<double>(const std::vector<std::string>& arguments)>;

// Registers `job` under `name` (at static initialisation, as BENCHMARK does); returns true.
bool add(const std::string& name, Job job);

// In the parent: runs `name` in a fresh copy of this program and returns its figures. Aborts with a
// message when the child fails or prints no figure, so a broken job never reads as a fast one.
std::vector<double> run(const std::string& name, const std::vector<std::string>& arguments);

// In main: when the arguments ask for a first visit, runs it, prints its figures and returns true.
bool runChild(int argc, char** argv, int& exitCode);

}  // namespace first_visit
