#include "app/startup.h"

int main(int argc, char** argv) { return LectorMain(argc, argv); }
