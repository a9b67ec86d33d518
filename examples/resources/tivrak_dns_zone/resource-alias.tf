# Alias zone

# A zone that serves the records of the primary zone under another name.
resource "tivrak_dns_zone" "alias" {
  contract = "ctr_1-ABCDE"
  group    = "12345"
  zone     = "example.net"
  type     = "ALIAS"
  target   = tivrak_dns_zone.example.zone
}
