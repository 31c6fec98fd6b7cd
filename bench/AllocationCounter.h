#pragma once
// Counts every global operator new in the benchmark binary (the replacement lives in its own
// file so the compiler cannot pair an inlined new with a mismatched free).
namespace ts::bench {
long AllocationCount();
}
