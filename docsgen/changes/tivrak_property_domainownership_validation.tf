# Another domain the account registered (the example's own, made again at another scope, would
# be the domains resource's).
resource "tivrak_property_domainownership_validation" "example" {
  domains = [
    {
      domain_name      = "example.net"
      validation_scope = "HOST"
    },
  ]
}
