// The event-driven serial port of the editors. One worker thread performs
// every read, write and modem-line wait on the port and reports what happens
// to one handler through small integer codes:
//   0 opened, 1 closed, 2 data sent, 3 data arrived, 4 ring,
//   5 carrier on, 6 carrier off.
// On this platform the port is a tty device opened in raw mode with termios;
// the worker waits with poll() on the device and on an eventfd that carries
// the requests (close, read, write, modem-line wait).
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

// Set by the USB search while the unit's USB bridge cannot be opened; while
// it is set Close, the event loop and the modem-line handling return at once.
extern std::atomic<uint8_t> UsbOpenFailed;

class Tserial_event;
// The handler receives the port and a code; it runs on the worker thread.
using SerialHandler = void (*)(Tserial_event* port, int code);

class Tserial_event {
 public:
  // Handler codes.
  enum : int {
    SerialOpened = 0, SerialClosed = 1, SerialDataSent = 2, SerialDataArrived = 3,
    SerialRing = 4, SerialCarrierOn = 5, SerialCarrierOff = 6,
  };
  // Result codes of Open (bit values; a later failure overwrites an earlier).
  enum : int {
    OpenOk = 0, OpenEventMaskFailed = 1, OpenTimeoutsFailed = 2, OpenSettingsFailed = 4,
    OpenDeviceFailed = 8, OpenNoName = 16, OpenEventsMissing = 32,
  };
  static constexpr int kTxBufferSize = 1032;
  static constexpr int kRxBufferSize = 1033;
  static constexpr int kMaxSendLength = 1031;
  static constexpr int kPortNameSize = 10;

  Tserial_event();
  ~Tserial_event();
  Tserial_event(const Tserial_event&) = delete;
  Tserial_event& operator=(const Tserial_event&) = delete;

  // Opens a device at the given baud rate, parity (0 none, 1 odd, 2 even) and
  // data bits, with modem-line events (ring, carrier) when lineEvents is set.
  // Returns 0 or a result code; on failure nothing stays open and no thread
  // runs.
  int Open(const char* deviceName, int baudRate, int parity, int dataBits, bool lineEvents);
  // Marks the port closed and, unless UsbOpenFailed is set, asks the worker
  // to end and waits up to 2000 ms for it.
  void Close();
  void SetHandler(SerialHandler handler) { Handler.store(handler, std::memory_order_release); }
  // Queues bytes for writing; ignored while a write is outstanding, for more
  // than 1031 bytes and for no bytes.
  void Send(const uint8_t* bytes, int length);
  // For handler code 3: the bytes of the last read, their count, and the
  // call that starts the next read.
  const uint8_t* RxData() const { return RxBuffer; }
  int RxLength() const { return RxCount; }
  void RxDone();

  // Binds the instance to another USB-not-responding flag (the Rb7 editor
  // has its own); the default is the global UsbOpenFailed.
  void SetUsbFailedFlag(const std::atomic<uint8_t>* flag) { usbFailed_ = flag ? flag : &UsbOpenFailed; }
  // True while a worker thread exists (started and not yet joined).
  bool HasWorker() const;
  // The device path given to the last Open (what PortName holds, untruncated).
  const std::string& DevicePath() const { return devicePath_; }

  // Members as the editors see them.
  std::atomic<uint8_t> Connected{0};   // 1 from the worker's start until it ends or Close
  uint8_t ModemLineEvents = 0;         // opened with modem-line events
  char PortName[kPortNameSize] = {};   // at most 10 characters of the device name
  int32_t BaudRate = 0;
  int32_t Parity = 0;
  std::atomic<uint8_t> Sending{0};     // a write is queued or in progress
  uint8_t ReadPending = 0;             // worker only
  uint8_t LineEventPending = 0;        // worker only
  uint8_t RxBuffer[kRxBufferSize] = {};
  int32_t RxSize = 1;                  // bytes asked for per read
  int32_t RxCount = 0;
  uint8_t TxBuffer[kTxBufferSize] = {};
  int32_t TxLength = 0;
  uint32_t LineEventMask = 0;
  std::atomic<SerialHandler> Handler{nullptr};
  std::atomic<int32_t> IsOpen{0};

 private:
  enum Request : uint32_t { ReqClose = 1, ReqRead = 2, ReqWrite = 4, ReqLine = 8 };
  void Signal(uint32_t request);
  void EventLoop();
  // Writes the rest of a pending frame before the port closes.
  void FinishWrite(int txDone);
  void Raise(int code);
  void ModemStatusChanged(uint32_t mask);
  void StopWorker(bool wait);
  void JoinFinishedWorker();
  bool UsbFailed() const { return usbFailed_->load(std::memory_order_acquire) != 0; }

  int portFd_ = -1;
  int eventFd_ = -1;
  std::atomic<uint32_t> requests_{0};
  std::string devicePath_;
  std::thread worker_;
  std::thread::id workerId_;
  std::mutex doneMutex_;
  std::condition_variable doneCv_;
  bool workerDone_ = true;
  int lastLines_ = 0;          // modem-line status seen last (worker only)
  bool linesReadable_ = false; // the device reports modem lines
  const std::atomic<uint8_t>* usbFailed_ = &UsbOpenFailed;
};
