// Configuration blocks: block files, parsing into the configuration tables,
// block CRCs, and the network settings files of the interfaces.
#pragma once
#include <cstdint>
#include <netinet/in.h>

extern uint8_t localBuffer[1024];
extern char plcInetStr[16];
extern char wwwInetStr[16];
extern struct sockaddr_in plcNetworkIpAddr;
extern struct sockaddr_in wwwNetworkIpAddr;

void DatabaseManagerInit();
void LoadDatabase();
int DbaseMgrCommandHandler(int command);

int WriteDbaseBlockFile(const uint8_t* data, int block);
int ReadDbaseBlockFile(uint8_t* buffer, int block);
void ParseAlarmDbaseFile(const uint8_t* data, int block);
void ParseExpanderDbaseFile(const uint8_t* data);
void ParseDirDbaseFile(const uint8_t* data);
bool IsExpanderDbaseDiff(const uint8_t* data);
bool IsAlmblockDbaseDiff(const uint8_t* data);
int IsTcpDbaseDiff(const uint8_t* data);
bool IsWebServerDbaseDiff(const uint8_t* data);
int IsDbaseIpAddressDifferent();
void UpdateTcpConfigFile();
// The board's network interface and resolver files (taken below the root in
// host mode).
constexpr const char* kInterfacesFile = "/etc/network/interfaces";
constexpr const char* kResolverFile = "/etc/resolv.conf";

int WriteInterfacesFile(bool oneNetwork);
void GetPlcIpAddress();
void GetWebIpAddress();
