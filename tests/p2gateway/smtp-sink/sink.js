// An SMTP server from the npm package smtp-server, as a mail server that
// nobody here wrote, with mailparser reading what arrives. Listens on
// 127.0.0.1 at a free port and prints "LISTENING <port>", then for each
// message a block of lines:
//   MAIL <n>, ENVELOPE-FROM <a>, ENVELOPE-TO <a> (one per recipient),
//   SECURE <0|1>, USER <name or ->, FROM <header>, TO <header>,
//   SUBJECT <subject>, LINE <text> (one per line of the text), END <n>
// Options: --starttls (offer STARTTLS with the test certificate), --secure
// (TLS from the first byte), --auth USER:PASSWORD (a login is required),
// --reject-from ADDR, --reject-rcpt ADDR, --reject-data, --certs DIR (where
// test-cert.pem and test-key.pem are; this script's folder by default).
"use strict";
const fs = require("fs");
const path = require("path");
const { SMTPServer } = require("smtp-server");
const { simpleParser } = require("mailparser");

const args = process.argv.slice(2);
const has = (name) => args.includes(name);
const value = (name) => {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : undefined;
};
const tls = has("--starttls") || has("--secure");
const auth = value("--auth");
let count = 0;

const refuse = (text, code) => {
  const e = new Error(text);
  e.responseCode = code;
  return e;
};

const options = {
  secure: has("--secure"),
  logger: false,
  disabledCommands: [...(tls ? [] : ["STARTTLS"]), ...(auth ? [] : ["AUTH"])],
  authOptional: !auth,
  allowInsecureAuth: false,
  onAuth(a, session, done) {
    const [user, password] = auth.split(":");
    if (a.username === user && a.password === password) return done(null, { user: a.username });
    return done(refuse("Invalid username or password", 535));
  },
  onMailFrom(address, session, done) {
    if (address.address === value("--reject-from")) return done(refuse("Sender refused", 550));
    return done();
  },
  onRcptTo(address, session, done) {
    if (address.address === value("--reject-rcpt")) return done(refuse("No such user", 550));
    return done();
  },
  onData(stream, session, done) {
    simpleParser(stream)
      .then((mail) => {
        if (has("--reject-data")) return done(refuse("Message refused", 554));
        const n = ++count;
        const out = [`MAIL ${n}`, `ENVELOPE-FROM ${session.envelope.mailFrom.address}`];
        for (const r of session.envelope.rcptTo) out.push(`ENVELOPE-TO ${r.address}`);
        out.push(`SECURE ${session.secure ? 1 : 0}`);
        out.push(`USER ${session.user || "-"}`);
        out.push(`FROM ${mail.from ? mail.from.text : ""}`);
        out.push(`TO ${mail.to ? mail.to.text : ""}`);
        out.push(`SUBJECT ${mail.subject || ""}`);
        const text = (mail.text || "").replace(/\n$/, "");
        for (const line of text.split("\n")) out.push(`LINE ${line}`);
        out.push(`END ${n}`);
        console.log(out.join("\n"));
        return done();
      })
      .catch((e) => done(e));
  },
};
if (tls) {
  const certs = value("--certs") || __dirname;
  options.key = fs.readFileSync(path.join(certs, "test-key.pem"));
  options.cert = fs.readFileSync(path.join(certs, "test-cert.pem"));
}
const server = new SMTPServer(options);
server.on("error", () => {});
server.listen(0, "127.0.0.1", () => console.log(`LISTENING ${server.server.address().port}`));
