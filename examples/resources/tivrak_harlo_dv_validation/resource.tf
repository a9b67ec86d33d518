resource "tivrak_harlo_dv_enrollment" "storefront" {
  contract_id         = "ctr_1-ABCDE"
  common_name         = "www.example.com"
  sans                = ["shop.example.com"]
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

# Once the enrollment's DNS or HTTP challenges are published, tells the platform to validate the
# domains and waits for the certificate; a change of the SANs validates again.
resource "tivrak_harlo_dv_validation" "example" {
  enrollment_id = tivrak_harlo_dv_enrollment.storefront.id
  sans          = tivrak_harlo_dv_enrollment.storefront.sans

  timeouts {
    default = "1h"
  }
}
