#pragma once

// Start-up: brings the services up in order and runs the root window until it closes.
int arrancarTendalia(int argc, char** argv);
