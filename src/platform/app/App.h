#pragma once
// Entry point of the program: parses the command line and runs a windowed or headless session.
namespace kv {
int runApp(int argc, char** argv);
}
