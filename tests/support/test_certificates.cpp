/*
 * Makes certificate sets with the openssl command-line tool: a self-signed CA, then a server key
 * and certificate that the CA signs. The trusted and untrusted sets are made together the first
 * time either is asked for, in a temporary folder that is removed at normal process exit.
 * keptServerCertificate keeps a "forum" set in a folder the caller names and makes it again only
 * when it is missing or runs out within a day.
 */
#include "support/test_certificates.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "support/quiet_process.h"

namespace postpics::testsupport {
namespace {

namespace fs = std::filesystem;

// Long enough for any test run, short enough that a leaked key is worthless.
constexpr const char* kValidDays = "30";

// Runs the openssl command line with these arguments, its output silenced; whether it succeeded.
bool opensslSucceeds(std::vector<std::string> arguments) {
  // "openssl" becomes words[0], which startQuietly looks up on the PATH.
  arguments.insert(arguments.begin(), "openssl");
  const pid_t pid = startQuietly(std::move(arguments));
  int status = 0;
  // Success needs a started process, reaped here, that exited normally with status 0; a run killed
  // by a signal counts as failure.
  return pid != 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void runOpenssl(std::vector<std::string> arguments) {
  if (opensslSucceeds(arguments)) return;
  std::string command = "openssl";
  for (const std::string& argument : arguments) command += " " + argument;
  throw std::runtime_error("test certificate: failed to run " + command);
}

void writeFile(const fs::path& path, const std::string& content) {
  std::ofstream file(path);
  file << content;
  // A file that could not be opened also fails the flush, so both cases throw.
  if (!file.flush()) throw std::runtime_error("test certificate: cannot write " + path.string());
}

// A request configuration that needs nothing from the system's openssl.cnf.
std::string requestConfig(const std::string& commonName, const std::string& extensions) {
  // prompt = no takes the CN from [dn] without asking. x509_extensions only applies when "-x509"
  // makes a self-signed certificate, which is why the server config passes no extensions and gets
  // them from the extfile when it is signed.
  return "[req]\ndistinguished_name = dn\nprompt = no\nx509_extensions = ext\n"
         "[dn]\nCN = " + commonName + "\n[ext]\n" + extensions;
}

const std::string kCaExtensions =
    "basicConstraints = critical, CA:TRUE\nkeyUsage = critical, keyCertSign, cRLSign\n"
    "subjectKeyIdentifier = hash\n";
const std::string kServerExtensions =
    "basicConstraints = CA:FALSE\nkeyUsage = critical, digitalSignature\n"
    "extendedKeyUsage = serverAuth\nsubjectAltName = IP:127.0.0.1, DNS:localhost\n";

// EC keys on prime256v1: made in milliseconds, accepted by every TLS client.
std::vector<std::string> newEcKey(const fs::path& keyFile) {
  // -nodes leaves the key unencrypted, so later steps need no passphrase.
  return {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", keyFile};
}

ServerCertificate certificateFiles(const fs::path& folder, const std::string& name) {
  // For name "trusted": trusted-ca.pem, trusted-server.pem and trusted-server.key.
  return {folder / (name + "-ca.pem"), folder / (name + "-server.pem"), folder / (name + "-server.key")};
}

// The steps must run in order: the CA certificate and key, then the server key and request, then
// the CA signs the request. The CA key, the configs and the request stay in the folder. Each
// server certificate gets serial 1.
ServerCertificate makeCertificate(const fs::path& folder, const std::string& name) {
  const fs::path caKey = folder / (name + "-ca.key");
  const fs::path caConfig = folder / (name + "-ca.cnf");
  const fs::path request = folder / (name + "-server.csr");
  const fs::path serverConfig = folder / (name + "-server.cnf");
  const fs::path serverExtensions = folder / (name + "-server.ext");
  ServerCertificate made = certificateFiles(folder, name);

  writeFile(caConfig, requestConfig("postpics " + name + " test CA", kCaExtensions));
  writeFile(serverConfig, requestConfig("localhost", ""));
  writeFile(serverExtensions, kServerExtensions);

  std::vector<std::string> ca = {"req", "-x509", "-new", "-config", caConfig, "-days", kValidDays,
                                 "-out", made.caFile};
  for (std::string& part : newEcKey(caKey)) ca.push_back(std::move(part));
  runOpenssl(ca);

  std::vector<std::string> csr = {"req", "-new", "-config", serverConfig, "-out", request};
  for (std::string& part : newEcKey(made.keyFile)) csr.push_back(std::move(part));
  runOpenssl(csr);

  runOpenssl({"x509", "-req", "-in", request, "-CA", made.caFile, "-CAkey", caKey, "-set_serial", "1",
              "-days", kValidDays, "-extfile", serverExtensions, "-out", made.certificateFile});
  return made;
}

// The private folder of this process; removed with everything in it when the process exits.
class CertificateFolder {
 public:
  CertificateFolder() {
    std::string pattern = (fs::temp_directory_path() / "postpics-forum-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so pattern then holds the created folder.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("test certificate: mkdtemp failed");
    path_ = pattern;
    try {
      trusted_ = makeCertificate(path_, "trusted");
      untrusted_ = makeCertificate(path_, "untrusted");
    } catch (...) {
      // A constructor that throws never runs the destructor, so the partly filled folder is
      // removed here.
      removeFolder();
      throw;
    }
  }
  ~CertificateFolder() { removeFolder(); }
  CertificateFolder(const CertificateFolder&) = delete;
  CertificateFolder& operator=(const CertificateFolder&) = delete;

  const ServerCertificate& trusted() const { return trusted_; }
  const ServerCertificate& untrusted() const { return untrusted_; }

 private:
  void removeFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }

  fs::path path_;
  ServerCertificate trusted_;
  ServerCertificate untrusted_;
};

const CertificateFolder& certificateFolder() {
  // A function-local static: built on the first call, initialized only once even with several
  // threads, and destroyed at normal exit, which removes the folder.
  static const CertificateFolder folder;
  return folder;
}

}  // namespace

const ServerCertificate& trustedServerCertificate() { return certificateFolder().trusted(); }

const ServerCertificate& untrustedServerCertificate() { return certificateFolder().untrusted(); }

ServerCertificate keptServerCertificate(const std::string& folder) {
  // A day of margin: a demo started today still runs tomorrow.
  constexpr const char* kSecondsLeft = "86400";
  fs::create_directories(folder);
  // Made absolute so the returned paths stay valid if the working directory changes.
  const fs::path path = fs::absolute(folder);
  ServerCertificate kept = certificateFiles(path, "forum");
  // openssl runs only when the CA and key files exist. -checkend fails when the certificate
  // expires within 86400 seconds or cannot be read, so the set is then made again.
  const bool stillUsable = fs::exists(kept.caFile) && fs::exists(kept.keyFile) &&
                           opensslSucceeds({"x509", "-noout", "-checkend", kSecondsLeft, "-in", kept.certificateFile});
  // Making the set again writes over the old files at the same paths.
  return stillUsable ? kept : makeCertificate(path, "forum");
}

}  // namespace postpics::testsupport
