resource "tivrak_harlo_third_party_enrollment" "storefront" {
  contract_id         = "ctr_1-ABCDE"
  common_name         = "www.example.com"
  secure_network      = "enhanced-tls"
  sni_only            = true
  signature_algorithm = "SHA-256"

  admin_contact {
    first_name = "Alex"
    last_name  = "Morgan"
    email      = "certs@example.com"
    phone      = "+1 617-555-0100"
  }

  tech_contact {
    first_name = "Sam"
    last_name  = "Lee"
    email      = "slee@tivrak.example.com"
    phone      = "+1 617-555-0199"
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
    city         = "Cambridge"
    organization = "Example Corp"
  }

  network_configuration {
    geography = "core"
  }
}

# The certificate your CA signed for the enrollment's CSR (see tivrak_harlo_csr), and its chain.
variable "certificate_rsa_pem" {
  type = string
}

variable "trust_chain_rsa_pem" {
  type = string
}

resource "tivrak_harlo_upload_certificate" "example" {
  enrollment_id       = tivrak_harlo_third_party_enrollment.storefront.id
  certificate_rsa_pem = var.certificate_rsa_pem
  trust_chain_rsa_pem = var.trust_chain_rsa_pem

  auto_approve_warnings = ["TRUST_CHAIN_INCLUDES_STANDARD_ROOT_CERTIFICATE"]
  wait_for_deployment   = true
}
