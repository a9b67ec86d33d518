# The addresses that www.example.com answers with.
data "tivrak_dns_record_set" "example" {
  zone        = "example.com"
  name        = "www.example.com"
  record_type = "A"
}

output "www_addresses" {
  value = data.tivrak_dns_record_set.example.rdata
}
