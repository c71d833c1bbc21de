#pragma once
// A self-signed certificate made on the spot, for a TLS test server whose certificate the
// client is told to trust (or not).
#include <string>

namespace testing_support {

struct TestCertificate {
    std::string certificatePem;
    std::string keyPem;

    // Valid from an hour ago for a day, for the DNS name `name` (subject and alternative name).
    static TestCertificate SelfSigned(const std::string& name);
};

}  // namespace testing_support
