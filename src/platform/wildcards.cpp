// Linked into the tool alone (see CMakeLists.txt): asks MinGW's runtime to expand "*"
// and "?" in the program's arguments before main, as Windows console programs do, so
// that `ammo_adjust *.ltx` names every matching file. MSVC builds link setargv.obj
// for the same.
#ifdef __MINGW32__
extern "C" {
int _dowildcard = -1;
}
#endif
