/* A module without a version resource. */
int plainModuleValue(void) {
    return 1;
}
