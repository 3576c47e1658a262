// The editor's TCP connection to the unit's P2 module: the client socket of
// the transfer engine and the client thread that writes each request frame
// and reads its reply.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

class TPgmForm;

// Raised by TClientSocket::Open when the connection cannot be made.
class ESocketError : public std::runtime_error {
 public:
  ESocketError(const std::string& what, int code) : std::runtime_error(what), Code(code) {}
  int Code;
};

// A blocking client socket with the events the engine handles.
class TClientSocket {
 public:
  TClientSocket() = default;
  ~TClientSocket();
  TClientSocket(const TClientSocket&) = delete;
  TClientSocket& operator=(const TClientSocket&) = delete;

  std::string Address;  // dotted IPv4 address
  int Port = 60000;

  // Connects (OnConnecting, then OnConnect); on failure raises OnError with
  // the error code and throws ESocketError.
  void Open();
  // Closes an open socket and raises OnDisconnect. beforeClose runs first
  // (the engine ends its client thread there, while the descriptor is valid).
  void Close();
  bool Active() const { return active_.load(std::memory_order_acquire); }
  int Handle() const { return fd_; }
  // Wakes a thread blocked on the socket (used before joining it).
  void Shutdown();

  std::function<void()> OnConnecting, OnConnect, OnDisconnect, BeforeClose;
  std::function<void(int code)> OnError;

 private:
  int fd_ = -1;
  std::atomic<bool> active_{false};
};

// The TCP client thread: runs beside the UI thread while the connection is
// open, owned and joined by the engine.
class TClientThread {
 public:
  static constexpr int kSliceMs = 500;       // a reply paused longer is read again from its start
  static constexpr int kStreamTimeoutMs = 60000;

  // Starts running at once.
  TClientThread(TPgmForm& engine, TClientSocket& socket);
  ~TClientThread();  // asks the thread to end and joins it
  TClientThread(const TClientThread&) = delete;
  TClientThread& operator=(const TClientThread&) = delete;

  void Terminate();
  bool Terminated() const { return terminated_.load(std::memory_order_acquire); }
  // The thread has left its loop.
  bool Finished() const { return finished_.load(std::memory_order_acquire); }
  // Holds the thread between passes (replaces suspending it). Holding
  // returns once the thread has stopped touching the socket (bounded).
  void SetPaused(bool paused);
  bool Holding() const { return holding_.load(std::memory_order_acquire); }
  bool Paused() const { return paused_.load(std::memory_order_acquire); }
  // Bytes written or read for the current frame (what the loop counts).
  int ByteCount() const { return count_.load(std::memory_order_acquire); }
  // Wakes the thread for a new request.
  void Wake();
  void Join();

 private:
  void Execute();
  static void SetName();

  TPgmForm& engine_;
  TClientSocket& socket_;
  std::atomic<bool> terminated_{false}, finished_{false}, paused_{false}, holding_{false};
  std::atomic<int> count_{0};
  int wakeFd_ = -1;
  std::thread thread_;
};
