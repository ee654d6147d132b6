#pragma once
// Certificates for the local forum's TLS side, made with the openssl command line.

#include <string>

namespace postpics::testsupport {

struct ServerCertificate {
  std::string caFile;           // PEM of the CA that signed the certificate
  std::string certificateFile;  // PEM, subject alternative names IP:127.0.0.1 and DNS:localhost
  std::string keyFile;          // PEM, unencrypted
};

// Made the first time they are asked for, in a private temporary folder that is removed when
// the process exits.
// Signed by the test CA that clients are told to trust.
const ServerCertificate& trustedServerCertificate();
// Signed by a second CA that no client is told about.
const ServerCertificate& untrustedServerCertificate();

// A trusted set kept in folder (created if missing) across runs, so a build can name its CA
// file before any server runs. Reused while it stays valid for another day, made anew otherwise.
ServerCertificate keptServerCertificate(const std::string& folder);

}  // namespace postpics::testsupport
