#include "p2gateway/src/Port.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "p2gateway/src/host/NetInfo.h"

int CheckInterfaceRunning(const char* name) {
  if (NetFakeActive()) return NetFakeRunning(name);
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    printf("Socket failed. Errno = %d\n", errno);
    return -1;
  }
  struct ifreq ifr = {};
  snprintf(ifr.ifr_name, sizeof ifr.ifr_name, "%s", name);
  int rc = ioctl(fd, SIOCGIFFLAGS, &ifr);
  int err = errno;
  close(fd);
  if (rc < 0) {
    printf("Ioctl failed. Errno = %d\n", err);
    return -1;
  }
  return (ifr.ifr_flags & IFF_UP) && (ifr.ifr_flags & IFF_RUNNING) ? 1 : 0;
}

int GetMacAddress(const char* name, char* buffer, size_t size) {
  if (size >= 3) memset(buffer, 0, 3);
  std::string path = std::string("/sys/class/net/") + name + "/address";
  if (size <= 12) {
    printf("Port: Buffer Size is too small\n");
    return -1;
  }
  if (NetFakeActive()) {
    std::string mac;
    if (!NetFakeMac(name, mac)) {
      printf("Port: Cannot open file %s.\n", path.c_str());
      return -1;
    }
    snprintf(buffer, size, "%s\n", mac.c_str());
    return int(strlen(buffer));
  }
  FILE* f = fopen(path.c_str(), "r");
  if (!f) {
    printf("Port: Cannot open file %s.\n", path.c_str());
    perror("");
    return -1;
  }
  if (!fgets(buffer, int(size), f)) buffer[0] = 0;
  fclose(f);
  return int(strlen(buffer));
}

int GetIpAddress(const char* name, char* buffer, size_t size) {
  if (size >= 3) memset(buffer, 0, 3);
  if (size <= 8) {
    printf("Port: Buffer Size is too small\n");
    return -1;
  }
  buffer[0] = 0;
  if (NetFakeActive()) {
    std::string ip;
    if (NetFakeIp(name, ip)) snprintf(buffer, size, "%s", ip.c_str());
    return int(strlen(buffer));
  }
  struct ifaddrs* list = nullptr;
  if (getifaddrs(&list) == -1) {
    printf("Port: getifaddrs failed\n");
    perror("");
    return -1;
  }
  for (struct ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || strcmp(a->ifa_name, name) != 0) continue;
    char text[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &reinterpret_cast<struct sockaddr_in*>(a->ifa_addr)->sin_addr, text, sizeof text);
    snprintf(buffer, size, "%s", text);
  }
  freeifaddrs(list);
  return int(strlen(buffer));
}
