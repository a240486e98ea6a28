// Parts of the peer comparison that the benchmarks' main runs (peers.cpp).
#pragma once

void CompareModuleRendering();
void ComparePageAndStartUp();
