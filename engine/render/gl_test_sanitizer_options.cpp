// The render tests' sanitizer settings. At exit the leak checker stops every thread to scan
// it, and doing so while llvmpipe's worker threads sit in the driver crashes the checker
// itself now and then (its own "Tracer caught signal 11"), failing a test that passed. The
// address and undefined-behaviour checks stay on; leaks are still checked everywhere else.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
#endif
