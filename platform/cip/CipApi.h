// A small EtherNet/IP adapter (CIP server) stack: what an application calls,
// and the callbacks it must provide.
//
// The stack answers encapsulation requests on TCP port 44818 (ListIdentity,
// ListServices, RegisterSession, UnRegisterSession, SendRRData,
// SendUnitData), keeps the Identity, Message Router, Assembly, Connection
// Manager, TCP/IP Interface and Ethernet Link objects, accepts class-1
// exclusive-owner connections through Forward Open (and class-3 explicit
// connections to the Message Router), produces and consumes class-1 data on
// UDP port 2222 and closes connections whose originator falls silent.
//
// Threads: configure, CIP_Init, NetworkHandler_Init, NetworkHandler_Finish
// and shutdownCIP are called while no thread runs NetworkHandler_ProcessOnce;
// the callbacks run on the thread that calls NetworkHandler_ProcessOnce (and,
// for IApp_Init, inside CIP_Init).
#pragma once
#include <cstddef>
#include <cstdint>

struct CipConnection;

// ---------------------------------------------------------------- configuration

// The interface configuration reported by the TCP/IP Interface object
// (dotted IPv4 texts); -1 when a text is not an address.
int configureNetworkInterface(const char* address, const char* netmask, const char* gateway);
// The address the sockets listen on: the interface's own address. An empty
// text, "0.0.0.0" or a text that is not an address makes NetworkHandler_Init
// fail: the stack never listens on every address.
int configureListenAddress(const char* address);
// The 6 bytes of the interface's MAC address (Ethernet Link object).
void configureMACAddress(const uint8_t* mac);
// The Identity object's serial number.
void setDeviceSerialNumber(uint32_t serialNumber);

// Builds the CIP objects (releasing any left from an earlier call) and calls
// IApp_Init. The value seeds the connection ids. 0 on success, -1 when
// IApp_Init failed (the objects are then released).
int CIP_Init(uint16_t uniqueConnectionId);
// Closes every connection and releases the CIP objects.
void shutdownCIP();

// Inside IApp_Init: an assembly instance on the application's buffer of size
// bytes, read and written in place. False when the instance exists already,
// the table is full or the instance is 0.
bool createAssemblyObject(unsigned instance, uint8_t* data, unsigned size);
// An exclusive-owner connection point: numbers 0 to kCipConnectionPoints - 1.
void configureExclusiveOwnerConnectionPoint(unsigned number, unsigned outputAssembly, unsigned inputAssembly,
                                            unsigned configAssembly);
constexpr unsigned kCipConnectionPoints = 40;

// ------------------------------------------------------------------- networking

// Opens the encapsulation sockets (TCP 44818 and UDP 2222 on the listen
// address); 0 on success, -1 with nothing left open.
int NetworkHandler_Init();
// Waits on the sockets for at most 10 ms, handles what arrived, runs the
// connection timers and calls IApp_HandleApplication once per elapsed 10 ms.
// 0, or -1 on a socket error of the stack's own sockets.
int NetworkHandler_ProcessOnce();
// Closes every socket.
int NetworkHandler_Finish();

// The stack's handling of the connected data item of a consumed class-1
// datagram (sequence count, run/idle header, data): 0, or -1 when the data
// did not fit the consuming assembly.
int handleReceivedIOConnData(CipConnection* connection, const uint8_t* data, size_t length);

// What the stack holds, for the application's start-up checks and for tests.
// The size of an assembly instance, or -1 when it does not exist.
int CipAssemblySize(unsigned instance);
// Its buffer, or nullptr.
uint8_t* CipAssemblyData(unsigned instance);
// The number of open class-1 connections.
int CipOpenIoConnections();

// The stack's clock in microseconds (monotonic). Tests install their own;
// nullptr restores the system's.
void CipSetClock(int64_t (*nowUs)());
int64_t CipNowUs();

// ---------------------------------------------------- callbacks of the application

enum IoConnectionEvent { kIoConnectionEventOpened, kIoConnectionEventTimedOut, kIoConnectionEventClosed };

// Creates the assemblies and connection points; 0 on success.
int IApp_Init();
// Once per 10 ms while NetworkHandler_ProcessOnce is called.
void IApp_HandleApplication();
void IApp_IOConnectionEvent(unsigned outputAssembly, unsigned inputAssembly, IoConnectionEvent event);
// New data was written into a consumed assembly; 0, or -1 to refuse it.
int IApp_AfterAssemblyDataReceived(unsigned instance);
// A consumed packet whose sequence count was not newer than the last; its
// data was not written.
int IApp_AssemblyUnmodifiedDataReceived(unsigned instance);
// The assembly is about to be sent; non-zero when its data changed.
int IApp_BeforeAssemblyDataSend(unsigned instance);
void IApp_RunIdleChanged(uint32_t runIdle);
int IApp_ResetDevice();
int IApp_ResetDeviceToInitialConfiguration();
void* IApp_CipCalloc(size_t count, size_t size);
void IApp_CipFree(void* data);
