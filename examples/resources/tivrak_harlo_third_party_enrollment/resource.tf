# A certificate that your own CA signs, for two hostnames on the enhanced TLS network. Change
# management holds the new certificate on staging until it is acknowledged.
resource "tivrak_harlo_third_party_enrollment" "example" {
  contract_id         = "ctr_1-ABCDE"
  common_name         = "www.example.com"
  sans                = ["shop.example.com"]
  secure_network      = "enhanced-tls"
  sni_only            = true
  signature_algorithm = "SHA-256"
  change_management   = true

  admin_contact {
    first_name   = "Alex"
    last_name    = "Morgan"
    title        = "Certificate administrator"
    organization = "Example Corp"
    email        = "certs@example.com"
    phone        = "+1 617-555-0100"
    country_code = "US"
  }

  tech_contact {
    first_name   = "Sam"
    last_name    = "Lee"
    organization = "Tivrak"
    email        = "slee@tivrak.example.com"
    phone        = "+1 617-555-0199"
  }

  organization {
    name             = "Example Corp"
    phone            = "+1 617-555-0100"
    address_line_one = "100 Main Street"
    city             = "Cambridge"
    region           = "MA"
    postal_code      = "02142"
    country_code     = "US"
  }

  csr {
    country_code = "US"
    state        = "MA"
    city         = "Cambridge"
    organization = "Example Corp"
  }

  network_configuration {
    geography               = "core"
    disallowed_tls_versions = ["TLSv1", "TLSv1_1"]
  }
}
