# Every hostname of the account, whether it is covered and by which security configuration.
data "tivrak_appsec_hostname_coverage" "example" {}

output "hostname_coverage" {
  value = data.tivrak_appsec_hostname_coverage.example.output_text
}
