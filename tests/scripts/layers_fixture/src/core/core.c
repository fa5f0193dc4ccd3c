/* Returns the constant 1 and takes no arguments or state. */
int core(void) { return 1; }
