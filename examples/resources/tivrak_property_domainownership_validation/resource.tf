resource "tivrak_property_domainownership_domains" "registered" {
  domains = [
    {
      domain_name      = "example.com"
      validation_scope = "DOMAIN"
    },
  ]
}

# Proves ownership of the domain once its TXT challenge is published, and waits up to an hour.
resource "tivrak_property_domainownership_validation" "example" {
  domains = [
    {
      domain_name       = "example.com"
      validation_scope  = "DOMAIN"
      validation_method = "DNS_TXT"
    },
  ]

  timeouts {
    create = "1h"
  }

  depends_on = [tivrak_property_domainownership_domains.registered]
}
