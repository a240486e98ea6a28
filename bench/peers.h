// Parts of the peer comparison that the benchmarks' main runs (peers.cpp).
#pragma once

namespace benchmark {
class BenchmarkReporter;
}

// The console reporter that also keeps the page-draw figures.
benchmark::BenchmarkReporter* PeerReporter();
int SdlInitOnly();
void CompareModuleRendering();
void ComparePageAndStartUp();
