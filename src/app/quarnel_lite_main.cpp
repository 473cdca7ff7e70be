/*
 * Starts the editor with the Lite feature set.
 */
#include "ui/shell/run_editor.h"

int main(int argc, char** argv) { return quarnel::RunEditor(argc, argv, quarnel::Features::Lite); }
