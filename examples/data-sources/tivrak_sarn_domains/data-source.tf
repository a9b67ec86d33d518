# Every traffic-management domain the credentials can see.
data "tivrak_sarn_domains" "example" {}

output "domains" {
  value = data.tivrak_sarn_domains.example.domains
}
