/* A stand-in program file of a demo CAD installation: the installer only
   looks at its name and its version resource. Run, it ends at once. */
#ifdef DEMO_CAD_EXE
int main(void) { return 0; }
#else
int demo_cad_library_marker = 1;
#endif
