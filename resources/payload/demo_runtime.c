/* The demo payload's stand-in for the product family's run-time library
   ("cc3290mt.dll"). The real library cannot be carried by this repository;
   the installer only delivers the file, so a DLL with a version resource
   saying what it is serves the demo. */
int dbinst_demo_runtime_marker = 1;
