# A record type the example's address targets are texts of.
resource "tivrak_dns_record" "example" {
  recordtype = "TXT"
}
