// Linked into a test program that measures what its process maps: the address sanitizer
// then keeps none of the memory the program frees aside (its quarantine), which would
// count as mapped, as a user's build keeps none. ASAN_OPTIONS can still set it.
extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=0"; }
