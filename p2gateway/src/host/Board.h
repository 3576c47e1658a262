// The board's devices, in one place: the backplane port, the field serial
// ports, the LED driver chain on the SPI bus with its two GPIO control lines,
// the address switch on the GPIO controller, and real-time scheduling. The
// managers use them only through Board(), which is the board itself, or, in
// host mode, the stand-ins beside it: the backplane port without the board
// driver's 9-bit and low-latency settings, the address from --address (or
// the setting "address"), the LED images written to the --leds file, and
// no real-time scheduling.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

class BoardDevices {
 public:
  virtual ~BoardDevices() = default;

  // Opens and configures the backplane port: 460800 baud, receiver on, raw
  // input and output, reads that block until data arrives. Prints what
  // failed; the open descriptor, or -1.
  int OpenBackplane(const std::string& device);
  // The address set on the module's address switch, 0-15.
  virtual int ReadAddressSwitch() = 0;
  // Gives the calling thread the highest SCHED_FIFO priority, where the
  // program may ask for it.
  virtual void RaiseThreadPriority() = 0;
  // Prepares the LED drivers and leaves all LEDs off.
  virtual void OpenLeds() = 0;
  // Writes an LED image as the drivers take it (byte 5 of the image first).
  void WriteLeds(const uint8_t* bytes, size_t n);
  // The device of field serial port 1 (port 0) or 2 (port 1).
  std::string FieldPortDevice(int port) const;

 protected:
  // The board driver's own settings of the backplane port.
  virtual bool ConfigureBackplaneDriver(int fd, unsigned& controlFlags) = 0;
  // A write to the LED device, repeated while it stays short, at most a few
  // times: a device that keeps failing is reported once and the program goes
  // on. whole: each try writes all bytes again (a transfer that went out in
  // part is not continued).
  void WriteLedDevice(const uint8_t* bytes, size_t n, bool whole);
  // Closes the device of an earlier OpenLeds.
  void CloseLedDevice();
  int ledFd_ = -1;

 private:
  bool ledFailing_ = false;
};

BoardDevices& Board();

// Line settings of the field ports: the baud rate of a baud index 0-8 and
// the parity character (N, O, E) of a parity index 0-2; 0 for an index
// outside the table.
int FieldPortBaudRate(int baudIndex);
char FieldPortParity(int parityIndex);
// The termios speed constant (B300 ... B115200) of a baud index 0-8; 0 for
// an index outside the table.
int FieldPortSpeed(int baudIndex);

// Tests: every LED image written is also handed to recorder (nullptr: none).
void BoardSetLedRecorder(void (*recorder)(const uint8_t* bytes, size_t n));
