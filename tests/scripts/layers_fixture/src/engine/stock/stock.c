/* Returns the constant 2 and takes no arguments or state. */
int stock(void) { return 2; }
