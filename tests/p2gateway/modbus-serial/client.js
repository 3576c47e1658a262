// A Modbus TCP client from the npm package modbus-serial, as a SCADA system
// that nobody here wrote: node client.js HOST PORT UNIT OP...
// Each OP is one request, made in order on one connection:
//   rc:A:N  read N coils from A         rh:A:N  read N holding registers
//   wc:A:V  write coil A (0 or 1)       wr:A:V  write register A
//   wcs:A:V,V...  write coils           wrs:A:V,V...  write registers
//   rw:RA:RN:WA:V,V...  read RN registers from RA after writing at WA
// and prints "OP = V V ..." (the values read, nothing for a write) or
// "OP ! CODE" with the Modbus exception code (0 for another failure), then
// "DONE". "ERROR <text>" when it cannot connect.
"use strict";
const ModbusRTU = require("modbus-serial");

const [host, port, unit, ...ops] = process.argv.slice(2);
const numbers = (text) => text.split(",").map(Number);

async function run(client, op) {
  const [kind, ...f] = op.split(":");
  const a = Number(f[0]);
  switch (kind) {
    case "rc":
      return (await client.readCoils(a, Number(f[1]))).data.slice(0, Number(f[1])).map((b) => (b ? 1 : 0));
    case "rh":
      return (await client.readHoldingRegisters(a, Number(f[1]))).data;
    case "wc":
      await client.writeCoil(a, f[1] === "1");
      return [];
    case "wr":
      await client.writeRegister(a, Number(f[1]));
      return [];
    case "wcs":
      await client.writeCoils(a, numbers(f[1]).map((v) => v === 1));
      return [];
    case "wrs":
      await client.writeRegisters(a, numbers(f[1]));
      return [];
    case "rw": {
      const values = numbers(f[3]);
      return (await client.readWriteRegisters(a, Number(f[1]), Number(f[2]), values.length, values)).data;
    }
    default:
      throw new Error(`unknown request ${op}`);
  }
}

(async () => {
  const client = new ModbusRTU();
  try {
    await client.connectTCP(host, { port: Number(port) });
  } catch (e) {
    console.log(`ERROR ${e.message}`);
    process.exit(1);
  }
  client.setID(Number(unit));
  client.setTimeout(2000);
  for (const op of ops) {
    try {
      const values = await run(client, op);
      console.log(`${op} =${values.map((v) => ` ${v}`).join("")}`);
    } catch (e) {
      console.log(`${op} ! ${e.modbusCode || 0}`);
    }
  }
  console.log("DONE");
  client.close(() => process.exit(0));
})();
