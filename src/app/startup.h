// Start-up, command line and shutdown.
#pragma once

// The whole run: host options, start-up, the main loop, shutdown.
int LectorMain(int argc, char** argv);
