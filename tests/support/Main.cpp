/*
 * Holds a COM scope and starts Winsock 2.2 before GoogleTest runs the tests.
 */
#include <winsock2.h>

#include <gtest/gtest.h>

#include "platform/ComServer.h"

int main(int argc, char** argv) {
  const CComScope com;
  WSADATA sockets;
  if (WSAStartup(MAKEWORD(2, 2), &sockets) != 0) return EXIT_FAILURE;

  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
