/*
 * Hands the command line to startUp; main then returns 0.
 */
#include "app/start_up.h"

int main(int argc, char** argv) {
  postpics::startUp(argc, argv);
}
